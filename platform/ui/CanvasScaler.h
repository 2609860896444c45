#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

namespace Pelk {

/// Scales the canvas on its object with the screen: the canvas keeps the reference resolution's
/// proportions, matched to the screen's width (weight 0), its height (1) or a blend between them
/// (interpolated on a log scale, so 0.5 is the geometric mean of the two factors).
class CanvasScaler : public Component {
    PELK_COMPONENT(CanvasScaler)
  public:
    /// The screen size, in pixels, that the canvas's layout is made for.
    Vector2 referenceResolution{1080.0f, 1920.0f};
    /// 0 scales by width, 1 by height.
    float matchWidthOrHeight = 0.0f;

    /// Screen pixels per canvas unit for the current screen.
    [[nodiscard]] float scaleFactor() const;
    /// Screen pixels per canvas unit for a screen of `screen` pixels.
    [[nodiscard]] static float ScaleFor(Vector2 screen, Vector2 reference, float matchWidthOrHeight);

    void Reflect(FieldVisitor& v) override {
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
    }
};

}  // namespace Pelk
