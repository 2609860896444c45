#pragma once

#include "platform/core/Component.h"

namespace Pelk {

/// Keeps 3D labels off a widget's rectangle (a HUD bar): a label fades out as it comes up to the
/// rectangle and is gone before it reaches it, so neither the widget nor the label is drawn over
/// the other. Needs a RectLayout on the same object; it only takes effect while it is active.
class LabelShield : public Component {
    PELK_COMPONENT(LabelShield)
  public:
    /// How far below the rectangle a label starts to fade, in heights of that label.
    float fadeHeights = 0.75f;

    void Reflect(FieldVisitor& v) override { v("fadeHeights", fadeHeights); }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Pelk
