#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"

namespace Pelk {

/// The root of a screen overlay: everything below it is laid out in canvas units and drawn on top
/// of the 3D scene. The layout places the canvas's transform at the screen's centre with a scale
/// of `scaleFactor()`, so a world position under it is a pixel position (from the bottom-left)
/// and game code can put a widget at a pointer position directly. Keep canvases at the root.
class Canvas : public Component {
    PELK_COMPONENT(Canvas)
  public:
    /// Canvases draw in ascending order; among equal orders, in the order they were enabled.
    int sortingOrder = 0;

    /// Screen pixels per canvas unit: the canvas scaler's factor, or 1 without one.
    [[nodiscard]] float scaleFactor() const;
    /// The canvas's size in canvas units (the screen's size divided by the scale factor).
    [[nodiscard]] Vector2 size() const;
    /// The canvas's rectangle in its own units, centred on its pivot (the screen's centre).
    [[nodiscard]] Rect rect() const;
    /// Places the transform for the current screen size (the layout pass calls it every frame).
    void ApplyLayout();

    void Reflect(FieldVisitor& v) override { v("sortingOrder", sortingOrder); }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Pelk
