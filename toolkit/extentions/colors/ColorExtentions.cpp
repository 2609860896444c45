/*
 * Replaces part of a colour, and applies that to UI graphics and mesh vertices. The Color forms
 * return a new value; the UiGraphic forms pass g.color through them and write the result back. For
 * meshes, reading looks at the mesh being drawn, while writing goes through the renderer's own
 * mesh.
 */
#include "toolkit/extentions/colors/ColorExtentions.h"

#include <vector>

#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiGraphic.h"

namespace Pelk::Extentions::Colors {

Color ColorExtentions::SetAlpha(Color color, float a) {
    return {color.r, color.g, color.b, a};
}

Color ColorExtentions::SetColor(Color color, Color color2) {
    return {color2.r, color2.g, color2.b, color.a};
}

Color ColorExtentions::Transparent(Color color) {
    return SetAlpha(color, 0.0f);
}

Color ColorExtentions::Opaque(Color color) {
    return SetAlpha(color, 1.0f);
}

void ColorExtentions::MakeTransparent(UiGraphic& g) {
    g.color = Transparent(g.color);
}

void ColorExtentions::MakeOpaque(UiGraphic& g) {
    g.color = Opaque(g.color);
}

void ColorExtentions::SetAlpha(UiGraphic& g, float a) {
    g.color = SetAlpha(g.color, a);
}

void ColorExtentions::SetColor(UiGraphic& g, Color c, bool changeAlpha) {
    // Argument order matters: the first colour supplies the alpha, the second r, g and b.
    g.color = changeAlpha ? c : SetColor(g.color, c);
}

Color ColorExtentions::GetColor(const MeshRenderer* meshFilter) {
    if (!meshFilter) throw MissingReferenceError("GetColor needs a mesh renderer");
    // Reading needs no copy of its own: the drawn mesh is the own copy once there is one.
    const Mesh* mesh = meshFilter->drawnMesh();
    if (!mesh || mesh->colors().empty()) return Color::white();
    return mesh->colors().front();
}

void ColorExtentions::SetColor(MeshRenderer* meshFilter, Color color) {
    if (!meshFilter) return;
    Mesh* mesh = meshFilter->OwnMesh();
    if (!mesh) return;
    // The colours are edited in a copy and handed back whole. A mesh without any first gets one
    // entry per vertex, so 24 vertices end up with 24 equal colours.
    std::vector<Color> colors = mesh->colors();
    if (colors.empty()) colors.resize(mesh->vertexCount());
    for (Color& c : colors) c = color;
    mesh->SetColors(std::move(colors));
}

}  // namespace Pelk::Extentions::Colors
