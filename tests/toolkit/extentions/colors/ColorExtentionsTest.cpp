/*
 * Checks the colour helpers on three kinds of target: plain Color values, UI graphics and mesh
 * renderers. Values come back as changed copies, while graphics are changed in place through their
 * color field. For renderers the colour lives in the mesh's vertices, so those tests share one
 * mesh between holders and watch that painting one holder leaves the mesh and the other holders
 * alone.
 */
#include "toolkit/extentions/colors/ColorExtentions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "tests/support/EngineTest.h"

using namespace Pelk;
using Pelk::Extentions::Colors::ColorExtentions;

namespace {

// The parts are copied rather than computed, so exact comparison holds. SetColor takes red, green
// and blue from its second argument and keeps the first one's alpha, here 0.4 and not 1.
TEST(ColorExtentions, ColourFormsReplaceOnePart) {
    const Color c{0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(ColorExtentions::SetAlpha(c, 0.9f), Color(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_EQ(ColorExtentions::SetColor(c, Color(0.7f, 0.8f, 0.9f, 1.0f)), Color(0.7f, 0.8f, 0.9f, 0.4f));
    EXPECT_EQ(ColorExtentions::Transparent(c), Color(0.1f, 0.2f, 0.3f, 0.0f));
    EXPECT_EQ(ColorExtentions::Opaque(c), Color(0.1f, 0.2f, 0.3f, 1.0f));
}

class GraphicColours : public Testing::EngineTest {
  protected:
    UiImage& image = scene().CreateObject("image").AddComponent<UiImage>();
    UiText& text = scene().CreateObject("text").AddComponent<UiText>();
};

TEST_F(GraphicColours, AlphaFormsKeepTheColour) {
    // Both graphic types go through the same UiGraphic reference, so one set of helpers has to
    // serve them. Each step starts from the alpha the previous one left.
    for (UiGraphic* g : std::vector<UiGraphic*>{&image, &text}) {
        g->color = {0.1f, 0.2f, 0.3f, 0.4f};
        ColorExtentions::MakeOpaque(*g);
        EXPECT_EQ(g->color, Color(0.1f, 0.2f, 0.3f, 1.0f));
        ColorExtentions::MakeTransparent(*g);
        EXPECT_EQ(g->color, Color(0.1f, 0.2f, 0.3f, 0.0f));
        ColorExtentions::SetAlpha(*g, 0.6f);
        EXPECT_EQ(g->color, Color(0.1f, 0.2f, 0.3f, 0.6f));
    }
}

// The flag decides whose alpha wins: with false the image keeps 0.25, with true it takes 0.9 from
// the new colour.
TEST_F(GraphicColours, SetColorKeepsTheGraphicsAlphaUnlessAskedToChangeIt) {
    image.color = {1, 1, 1, 0.25f};
    ColorExtentions::SetColor(image, Color(0.5f, 0.6f, 0.7f, 0.9f), false);
    EXPECT_EQ(image.color, Color(0.5f, 0.6f, 0.7f, 0.25f));
    ColorExtentions::SetColor(image, Color(0.1f, 0.2f, 0.3f, 0.9f), true);
    EXPECT_EQ(image.color, Color(0.1f, 0.2f, 0.3f, 0.9f));
}

class MeshColours : public Testing::EngineTest {
  protected:
    // Each holder is given the same shared mesh, which is what lets a test tell a private copy
    // from a change to the shared asset.
    MeshRenderer& Holder(const char* name) {
        auto& r = scene().CreateObject(name).AddComponent<MeshRenderer>();
        r.SetMesh(mesh);
        return r;
    }
    // A copy of the primitive, so that SetColors in a test cannot alter the mesh that Primitive
    // returned.
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Box));
};

TEST_F(MeshColours, SetColorGivesEveryVertexTheColourOnTheHoldersOwnCopy) {
    // A box has 6 faces of 4 corners each, hence 24 vertices. It must start without colours, or
    // the white read below would prove nothing.
    ASSERT_EQ(mesh->vertexCount(), 24u);
    ASSERT_TRUE(mesh->colors().empty());
    MeshRenderer& painted = Holder("painted");
    MeshRenderer& other = Holder("other");
    const Color orange{1.0f, 0.5f, 0.0f, 1.0f};

    // A mesh without vertex colours reads as white.
    EXPECT_EQ(ColorExtentions::GetColor(&painted), Color::white());
    ColorExtentions::SetColor(&painted, orange);

    const std::vector<Color>& colors = painted.drawnMesh()->colors();
    ASSERT_EQ(colors.size(), 24u);
    for (const Color& c : colors) EXPECT_EQ(c, orange);
    EXPECT_EQ(ColorExtentions::GetColor(&painted), orange);
    // The asset and its other users are untouched.
    EXPECT_TRUE(mesh->colors().empty());
    // The same pointer as the shared mesh: a holder that was never painted gets no copy.
    EXPECT_EQ(other.drawnMesh(), mesh.get());
    EXPECT_EQ(ColorExtentions::GetColor(&other), Color::white());

    // Colours already there are replaced, all of them.
    ColorExtentions::SetColor(&painted, Color::blue());
    EXPECT_EQ(ColorExtentions::GetColor(&painted), Color::blue());
    EXPECT_EQ(painted.drawnMesh()->colors().back(), Color::blue());
}

TEST_F(MeshColours, GetColorReadsTheFirstVertexColour) {
    std::vector<Color> colors(mesh->vertexCount(), Color::green());
    // Only the first entry differs from the rest, so a result of red can come from no other
    // vertex.
    colors[0] = Color::red();
    mesh->SetColors(colors);
    EXPECT_EQ(ColorExtentions::GetColor(&Holder("holder")), Color::red());
}

// Without a mesh, reading gives white and painting does nothing. A null holder is ignored by
// SetColor but makes GetColor throw.
TEST_F(MeshColours, MissingHoldersAndMeshes) {
    MeshRenderer& empty = scene().CreateObject("empty").AddComponent<MeshRenderer>();
    EXPECT_EQ(ColorExtentions::GetColor(&empty), Color::white());
    ColorExtentions::SetColor(&empty, Color::red());
    EXPECT_EQ(empty.drawnMesh(), nullptr);
    ColorExtentions::SetColor(nullptr, Color::red());
    EXPECT_THROW((void)ColorExtentions::GetColor(nullptr), MissingReferenceError);
}

}  // namespace
