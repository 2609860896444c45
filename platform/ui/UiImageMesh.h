#pragma once

#include <vector>

#include "platform/fwd.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiImage.h"

namespace Pelk {

/// Maps a widget's local coordinates to screen pixels: its transform restricted to the canvas plane.
struct ScreenMap {
    /// Where the widget's local origin is on the screen, in pixels.
    Vector2 origin;
    ///@{
    /// Where one local unit along x and along y goes on the screen, in pixels.
    Vector2 ex{1.0f, 0.0f};
    Vector2 ey{0.0f, 1.0f};
    ///@}

    ///@{
    /// A local point's place on the screen.
    Vector2 operator()(float x, float y) const { return origin + ex * x + ey * y; }
    Vector2 operator()(Vector2 p) const { return (*this)(p.x, p.y); }
    ///@}
    /// The map of a widget's transform.
    static ScreenMap Of(const Transform& t);
};

/// The triangles that draw an image: a stretched quad, nine slices, or the visible part of a fill.
struct UiImageMesh {
    /// Appends a triangle list for `image` over `local` (its rectangle in its own units) to `out`.
    static void Append(const UiImage& image, const Rect& local, const ScreenMap& map, Color color,
                       std::vector<UiVertex>& out);
    /// The outline of a radial fill in local units, starting at the fill's centre: a fan.
    static void RadialFan(const UiImage& image, const Rect& local, std::vector<Vector2>& fan);
};

}  // namespace Pelk
