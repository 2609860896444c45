#pragma once

#include "platform/fwd.h"
#include "platform/math/Color.h"

namespace Pelk::Extentions::Colors {

/// Colours with one part replaced, and the colour of UI graphics and of mesh vertices.
struct ColorExtentions {
    /// `color` with alpha `a`.
    [[nodiscard]] static Color SetAlpha(Color color, float a);
    /// The r, g and b of `color2` with the alpha of `color`.
    [[nodiscard]] static Color SetColor(Color color, Color color2);
    /// `color` with alpha 0.
    [[nodiscard]] static Color Transparent(Color color);
    /// `color` with alpha 1.
    [[nodiscard]] static Color Opaque(Color color);

    /// Sets the graphic's alpha to 0, keeping its r, g and b.
    static void MakeTransparent(UiGraphic& g);
    /// Sets the graphic's alpha to 1, keeping its r, g and b.
    static void MakeOpaque(UiGraphic& g);
    /// Sets the graphic's alpha to `a`, keeping its r, g and b.
    static void SetAlpha(UiGraphic& g, float a);
    /// Sets the graphic's colour to `c`, or only its r, g and b when `changeAlpha` is false.
    static void SetColor(UiGraphic& g, Color c, bool changeAlpha);

    /// The first vertex colour of the renderer's mesh; white when it has no mesh or the mesh has no
    /// vertex colours. Throws MissingReferenceError when `meshFilter` is null.
    [[nodiscard]] static Color GetColor(const MeshRenderer* meshFilter);
    /// Sets every vertex colour of the renderer's own copy of its mesh to `color` (a mesh without
    /// colours gets one per vertex); other users of the same mesh asset keep theirs. Does nothing
    /// when `meshFilter` is null or has no mesh.
    static void SetColor(MeshRenderer* meshFilter, Color color);
};

}  // namespace Pelk::Extentions::Colors
