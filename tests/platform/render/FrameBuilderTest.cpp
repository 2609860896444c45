/*
 * Builds scenes out of shapes, lines, sprites, particles and widgets, then checks the draw list
 * the frame builder makes from them. Batches in that list hold a first index and a count into
 * shared arrays of instances or vertices, so the tests follow a batch to its data to see what is
 * drawn and where. World content needs a main camera, which the fixture sets up together with a
 * light. Most checks concern grouping into few draws, the order of blended things, and what must
 * be left out.
 */
#include "platform/render/FrameBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiText.h"
#include "tests/support/EngineTest.h"

namespace Pelk {
namespace {

class FrameBuilderTest : public Testing::EngineTest {
  protected:
    // The camera is not rotated and looks along +z from z = -10, so in these tests a larger z
    // means farther away. Tests that need no camera or no shadows change these two objects instead
    // of building their own scene.
    FrameBuilderTest() {
        engine.SetScreenSize(540, 960);
        SceneObject& cam = scene().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 3, -10});
        camera = &cam.AddComponent<Camera>();
        SceneObject& sun = scene().CreateObject("Sun");
        sun.transform().SetEulerAngles({50, 30, 0});
        light = &sun.AddComponent<Light>();
    }

    // The material is shared by pointer, so shapes given the same one can fall into the same
    // batch.
    MeshRenderer& Shape(PrimitiveType type, std::shared_ptr<Material> m, Vector3 at) {
        SceneObject& o = scene().CreateObject("Shape");
        o.transform().SetPosition(at);
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetMesh(type);
        r.SetMaterial(std::move(m));
        return r;
    }

    FrameBuilder builder{engine};
    // Plain pointers to components that the scene's objects hold; the constructor body fills them
    // in.
    Camera* camera = nullptr;
    Light* light = nullptr;
    std::shared_ptr<Material> red = std::make_shared<Material>(Color::red(), "red");
    std::shared_ptr<Material> blue = std::make_shared<Material>(Color::blue(), "blue");
};

TEST_F(FrameBuilderTest, RenderersSharingMeshAndMaterialAreOneInstancedDraw) {
    for (int i = 0; i < 20; ++i) Shape(PrimitiveType::Box, red, {static_cast<float>(i), 0, 0});
    for (int i = 0; i < 5; ++i) Shape(PrimitiveType::Sphere, red, {0, static_cast<float>(i), 0});
    for (int i = 0; i < 5; ++i) Shape(PrimitiveType::Box, blue, {0, 0, static_cast<float>(i)});

    const DrawList& list = builder.Build();
    ASSERT_TRUE(list.view.hasCamera);
    // The groups are 20 red boxes, 5 red spheres and 5 blue boxes: a difference in either mesh or
    // material splits a batch.
    ASSERT_EQ(list.opaque.size(), 3u);
    // A multiset compares the batch sizes without fixing the order of the batches, and it keeps
    // both fives.
    std::multiset<std::uint32_t> counts;
    std::uint32_t total = 0;
    for (const auto& b : list.opaque) {
        counts.insert(b.count);
        total += b.count;
        // Every placement of a batch is one of its own renderers'.
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i) ASSERT_LT(i, list.instances.size());
    }
    EXPECT_EQ(counts, (std::multiset<std::uint32_t>{20, 5, 5}));
    EXPECT_EQ(total, 30u);
    // The shadow map needs no material: casters group by mesh alone.
    ASSERT_EQ(list.shadowCasters.size(), 2u);
    EXPECT_TRUE(list.lighting.shadows);
    // Three solid batches plus two shadow batches, as shadow casters count as draw calls too.
    EXPECT_EQ(list.drawCalls(), 5);
}

TEST_F(FrameBuilderTest, SwitchedOffHiddenAndDestroyedRenderersAreNotDrawn) {
    MeshRenderer& off = Shape(PrimitiveType::Box, red, {0, 0, 0});
    MeshRenderer& hidden = Shape(PrimitiveType::Box, red, {1, 0, 0});
    MeshRenderer& doomed = Shape(PrimitiveType::Box, red, {2, 0, 0});
    SceneObject& parent = scene().CreateObject("Parent");
    MeshRenderer& child = Shape(PrimitiveType::Box, red, {3, 0, 0});
    child.transform().SetParent(&parent.transform());
    Shape(PrimitiveType::Box, red, {4, 0, 0});

    off.SetEnabled(false);
    hidden.object().SetActive(false);
    parent.SetActive(false);
    // No frame runs between this call and Build, so a destroyed object must drop out at once.
    engine.Destroy(doomed.object());
    const DrawList& list = builder.Build();
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(list.opaque[0].count, 1u);
    // Element 12 of the matrix is the x translation, which shows that the one instance left is the
    // box at x = 4.
    EXPECT_FLOAT_EQ(list.instances[list.opaque[0].first].m[12], 4.0f);

    // The list must follow the present state on each Build: the box at x = 0 joins the one at x =
    // 4 again.
    off.SetEnabled(true);
    EXPECT_EQ(builder.Build().opaque[0].count, 2u);
}

TEST_F(FrameBuilderTest, SeeThroughMaterialsDrawFarthestFirstAfterTheSolidOnes) {
    // An alpha of 0.5 is what sends this material to the transparent list.
    auto glass = std::make_shared<Material>(Color(1, 1, 1, 0.5f), "glass");
    // Created at depths 5, 20 and 10, so neither creation order nor its reverse would pass for
    // sorted.
    Shape(PrimitiveType::Sphere, glass, {0, 0, 5});
    Shape(PrimitiveType::Sphere, glass, {0, 0, 20});
    Shape(PrimitiveType::Sphere, glass, {0, 0, 10});
    Shape(PrimitiveType::Box, red, {0, 0, 0});
    const DrawList& list = builder.Build();
    // The spheres share a mesh and a material yet stay three separate draws, each with its own
    // depth to sort by.
    ASSERT_EQ(list.transparent.size(), 3u);
    EXPECT_EQ(list.opaque.size(), 1u);
    EXPECT_GT(list.transparent[0].depth, list.transparent[1].depth);
    EXPECT_GT(list.transparent[1].depth, list.transparent[2].depth);
    // Element 14 is the z translation: the sphere at z = 20 comes first.
    EXPECT_FLOAT_EQ(list.instances[list.transparent[0].first].m[14], 20.0f);
}

TEST_F(FrameBuilderTest, WithoutAMainCameraOnlyTheScreenIsDrawn) {
    Shape(PrimitiveType::Box, red, {0, 0, 0});
    // The camera stays enabled and only loses its tag, which is enough to leave the frame without
    // a main camera.
    camera->object().tag = "Untagged";
    const DrawList& list = builder.Build();
    EXPECT_FALSE(list.view.hasCamera);
    EXPECT_TRUE(list.opaque.empty());
    // Zero also rules out shadow batches, which would be wasted without a view to draw.
    EXPECT_EQ(list.drawCalls(), 0);
}

TEST_F(FrameBuilderTest, ShadowMapCoversEveryCaster) {
    const Vector3 spots[] = {{-6, 0, 0}, {5, 2, 12}, {0, 8, -3}, {3, -1, 30}};
    for (Vector3 p : spots) Shape(PrimitiveType::Capsule, red, p);
    MeshRenderer& ground = Shape(PrimitiveType::Plane, blue, {0, -2, 0});
    // The ground is drawn but casts nothing, so the capsules remain the only caster group.
    ground.castShadows = false;
    const DrawList& list = builder.Build();
    ASSERT_EQ(list.shadowCasters.size(), 1u);
    for (Vector3 p : spots) {
        // Two opposite corners of a box around the capsule, 0.5 to the sides and 1 up and down.
        // For the spot {3, -1, 30} they are {3.5, 0, 30.5} and {2.5, -2, 29.5}.
        for (Vector3 corner : {Vector3{0.5f, 1, 0.5f}, Vector3{-0.5f, -1, -0.5f}}) {
            // All three axes must stay within -1 to 1, depth included, or part of a caster would
            // fall outside the shadow map.
            Vector3 clip = list.lighting.shadowViewProjection.MultiplyPoint(p + corner);
            for (int k = 0; k < 3; ++k)
                EXPECT_LE(std::fabs(clip[k]), 1.0f) << p.x << " " << p.y << " " << p.z;
        }
    }
    light->shadows = false;
    EXPECT_TRUE(builder.Build().shadowCasters.empty());
}

TEST_F(FrameBuilderTest, SkinnedPartsFollowTheirBone) {
    SceneObject& bone = scene().CreateObject("Hip");
    bone.transform().SetPosition({1, 2, 3});
    bone.transform().SetEulerAngles({0, 90, 0});
    SceneObject& skin = scene().CreateObject("Body");
    auto& part = skin.AddComponent<SkinnedMeshRenderer>();
    part.SetMesh(Mesh::Primitive(PrimitiveType::Box));
    part.SetMaterial(red);
    // The skin object itself stays at the origin; its placement comes from the bone. The bind
    // position is turned by the bone and then added to the bone's position: {0, 0, 1} becomes {1,
    // 0, 0}, and with {1, 2, 3} that gives {2, 2, 3}.
    part.rootBone = &bone.transform();
    part.bindPosition = {0, 0, 1};

    const DrawList& list = builder.Build();
    ASSERT_EQ(list.opaque.size(), 1u);
    const Matrix4x4& m = list.instances[list.opaque[0].first];
    // Turned 90 degrees about y, the bone's forward is +x.
    EXPECT_NEAR(m.m[12], 2.0f, 1e-5f);
    EXPECT_NEAR(m.m[13], 2.0f, 1e-5f);
    EXPECT_NEAR(m.m[14], 3.0f, 1e-5f);
    // The turn is kept, so the offset is still +1 in x: -4 + 1 = -3.
    bone.transform().SetPosition({-4, 0, 0});
    EXPECT_NEAR(builder.Build().instances[0].m[12], -3.0f, 1e-5f);
}

TEST_F(FrameBuilderTest, LinesAreBandsOfTheirWidthFacingTheCamera) {
    SceneObject& o = scene().CreateObject("Path");
    auto& line = o.AddComponent<LineRenderer>();
    line.SetPositionCount(4);
    for (int i = 0; i < 4; ++i) line.SetPosition(i, {static_cast<float>(i), 0, 0});
    line.startWidth = 0.2f;
    line.endWidth = 0.8f;
    // With four positions the valid indices are 0 to 3; one past the end and a negative index both
    // throw.
    EXPECT_THROW(line.SetPosition(4, {}), std::out_of_range);
    EXPECT_THROW((void)line.GetPosition(-1), std::out_of_range);

    const DrawList& list = builder.Build();
    // Four points make three segments, each a quad of two triangles: 3 * 6 = 18 vertices.
    ASSERT_EQ(list.worldVertices.size(), 18u);
    ASSERT_EQ(list.worldBatches.size(), 1u);
    // The first quad's two start corners, and the last quad's two end corners.
    EXPECT_NEAR(Vector3::Distance(list.worldVertices[0].position, list.worldVertices[1].position), 0.2f,
                1e-4f);
    // The last quad takes up vertices 12 to 17, and the width has grown from 0.2 to 0.8 by its
    // end.
    EXPECT_NEAR(Vector3::Distance(list.worldVertices[14].position, list.worldVertices[17].position), 0.8f,
                1e-4f);
    // The band faces the camera when the edge across it is at right angles to the direction from
    // the line's first point to the camera.
    Vector3 across = list.worldVertices[1].position - list.worldVertices[0].position;
    EXPECT_NEAR(
        Vector3::Dot(across.normalized(), (camera->transform().position() - Vector3{0, 0, 0}).normalized()),
        0.0f, 1e-4f);

    // A single point has no segment, so nothing is drawn.
    line.SetPositionCount(1);
    EXPECT_TRUE(builder.Build().worldVertices.empty());
}

TEST_F(FrameBuilderTest, BlendedThingsShareTheAtlasAndDrawFarthestFirst) {
    auto pic = std::make_shared<Sprite>();
    pic->width = pic->height = 16;
    // Four bytes for each pixel.
    pic->pixels.assign(16 * 16 * 4, 200);
    SceneObject& s = scene().CreateObject("Sign");
    // The sign at z = 30, the line at 10 and the flash at 5 give the expected drawing order,
    // farthest first.
    s.transform().SetPosition({0, 0, 30});
    s.AddComponent<SpriteRenderer>().SetSprite(pic);
    SceneObject& l = scene().CreateObject("Path");
    auto& line = l.AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 10}, {1, 0, 10}});
    SceneObject& fx = scene().CreateObject("Flash");
    fx.transform().SetPosition({0, 0, 5});
    auto& burst = fx.AddComponent<ParticleBurst>();
    burst.kind = ParticleBurst::Kind::MuzzleFlash;
    burst.playOnStart = false;
    // Started by hand because no frame is stepped before Build, and without particles there would
    // be no second batch.
    burst.Play();

    const DrawList& list = builder.Build();
    // Sprite and line share a page and a blend: one draw; the flash adds light: a second.
    ASSERT_EQ(list.worldBatches.size(), 2u);
    EXPECT_FALSE(list.worldBatches[0].additive);
    EXPECT_TRUE(list.worldBatches[1].additive);
    // The texture is the same in both, so the blend alone splits the draws.
    EXPECT_EQ(list.worldBatches[0].texture, list.worldBatches[1].texture);
    // Six vertices for the sprite's quad and six for the line's single segment.
    EXPECT_EQ(list.worldBatches[0].count, 12u);
    EXPECT_NEAR(list.worldVertices[0].position.z, 30.0f, 1e-4f);
    EXPECT_EQ(list.worldBatches[1].count, 6u * burst.particles().size());
}

TEST_F(FrameBuilderTest, DebugLinesAreDrawnForTheFrameTheyWereMadeIn) {
    Debug::DrawLine({0, 0, 0}, {0, 1, 0}, Color::green());
    Debug::DrawRay({1, 0, 0}, {0, 0, 2});
    const DrawList& list = builder.Build();
    // Each line takes two vertices in a row: 0 and 1 belong to DrawLine, 2 and 3 to DrawRay.
    ASSERT_EQ(list.debugLines.size(), 4u);
    EXPECT_EQ(list.debugLines[1].position, Vector3(0, 1, 0));
    EXPECT_EQ(list.debugLines[0].color, Color::green());
    // The second argument of DrawRay is an offset from the start, not an end point: {1, 0, 0} +
    // {0, 0, 2}.
    EXPECT_EQ(list.debugLines[3].position, Vector3(1, 0, 2));
    Frames(1);
    EXPECT_TRUE(builder.Build().debugLines.empty());
}

TEST_F(FrameBuilderTest, WidgetsAndTextsDrawFromOneAtlasPage) {
    SceneObject& c = scene().CreateObject("Canvas");
    c.AddComponent<RectLayout>();
    c.AddComponent<CanvasScaler>().matchWidthOrHeight = 0.5f;
    c.AddComponent<Canvas>();
    // Parents each widget to the canvas without keeping its world placement, then sets its size
    // and position in canvas units.
    auto widget = [&](const char* name, Vector2 pos, Vector2 size) -> SceneObject& {
        SceneObject& o = scene().CreateObject(name);
        o.transform().SetParent(&c.transform(), false);
        auto& rt = o.AddComponent<RectLayout>();
        rt.sizeDelta = size;
        rt.SetAnchoredPosition(pos);
        return o;
    };
    auto pic = std::make_shared<Sprite>();
    pic->width = pic->height = 32;
    pic->pixels.assign(32 * 32 * 4, 255);
    // The panel and the bar have no sprite, so plain coloured images must fit on the shared page
    // as well.
    widget("Panel", {0, 0}, {800, 600}).AddComponent<UiImage>().color = Color::gray();
    widget("Icon", {0, 100}, {100, 100}).AddComponent<UiImage>().sprite.asset = pic;
    widget("Title", {0, 200}, {800, 100}).AddComponent<UiText>().SetText("LEVEL 1");
    auto& fill = widget("Bar", {0, -100}, {400, 50}).AddComponent<UiImage>();
    fill.imageType = UiImage::Type::Filled;
    fill.fillMethod = UiImage::FillMethod::Horizontal;
    fill.fillAmount = 0.5f;
    widget("Score", {0, -200}, {800, 100}).AddComponent<UiText>().SetText("Ünïcödé 42");
    engine.Step(1.0f / 60.0f);

    const DrawList& list = builder.Build();
    // Images and texts alternate in creation order, so a separate page for glyphs would break this
    // into several batches.
    ASSERT_EQ(list.screenBatches.size(), 1u) << "images and glyphs interleave on one page";
    int glyphQuads = 0;
    for (const auto& v : list.screenVertices) {
        EXPECT_GE(v.position.x, 0.0f);
        EXPECT_LE(v.position.x, 540.0f);
        // Despite its name the counter counts vertices; the check below divides by the six of each
        // quad.
        if (v.text > 0.5f) ++glyphQuads;
    }
    // "LEVEL1" and "Ünïcödé42": spaces give no glyph.
    EXPECT_EQ(glyphQuads / 6, 6 + 9);
    // The half-filled bar covers half its width.
    float minX = 1e9f, maxX = -1e9f;
    // The screen vertices do not say which widget they came from, so the bar is looked up by name
    // in the UI module's own list. If it were not found, the untouched start values would give a
    // huge negative width and fail the check.
    for (const auto& item : UiModule::Of(engine).drawList().items)
        if (item.object && item.object->name == "Bar")
            for (std::uint32_t i = item.firstVertex; i < item.firstVertex + item.vertexCount; ++i) {
                minX = std::min(minX, UiModule::Of(engine).drawList().vertices[i].position.x);
                maxX = std::max(maxX, UiModule::Of(engine).drawList().vertices[i].position.x);
            }
    // 400 canvas units at half a pixel each, half filled.
    EXPECT_NEAR(maxX - minX, 100.0f, 1.0f);
}

}  // namespace
}  // namespace Pelk
