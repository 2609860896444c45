// A display that runs faster or slower than the game's ticks draws each frame between the last two
// ticks: whatever moves is placed by the fraction of the tick shown, a jump or a new object is
// drawn where it is, and frames of a tick's length draw every tick exactly as it stands.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiModule.h"
#include "tests/support/EngineTest.h"

namespace Pelk {
namespace {

// Moves and turns its object every tick, and jumps it once when asked.
class Mover : public Component {
    PELK_COMPONENT(Mover)
  public:
    Vector3 velocity;
    float degreesPerSecond = 0.0f;
    std::int64_t jumpAtTick = -1;
    Vector3 jump;

    void OnFrame() override {
        Transform& t = transform();
        t.SetPosition(t.position() + velocity * Time::deltaTime());
        t.Rotate({0, degreesPerSecond * Time::deltaTime(), 0});
        if (Engine::Of(*this).frameCount() == jumpAtTick) t.SetPosition(t.position() + jump);
    }
};

// Runs a piece of a test inside one tick.
class AtTick : public Component {
    PELK_COMPONENT(AtTick)
  public:
    std::int64_t tick = 0;
    std::function<void()> run;
    void OnFrame() override {
        if (Engine::Of(*this).frameCount() == tick) run();
    }
};

// What the render module does for a window: keeps the poses each tick starts from.
class Drawing final : public EngineModule {
  public:
    explicit Drawing(Engine& engine) : builder(engine) {}
    void OnTickStart() override { builder.TakeTickPoses(); }
    FrameBuilder builder;
};

class FramesBetweenTicksTest : public Testing::EngineTest {
  protected:
    FramesBetweenTicksTest() {
        engine.SetScreenSize(540, 960);
        UiModule::Of(engine);
        drawing = &static_cast<Drawing&>(engine.AddModule(std::make_unique<Drawing>(engine)));
        SceneObject& cam = scene().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 3, -10});
        camera = &cam.AddComponent<Camera>();
    }

    // A box of its own material, so its placement is easy to find in the draw list.
    Mover& Box(Vector3 at, std::shared_ptr<Material>& material) {
        SceneObject& o = scene().CreateObject("Box");
        o.transform().SetPosition(at);
        auto& r = o.AddComponent<MeshRenderer>();
        r.SetMesh(PrimitiveType::Box);
        material = std::make_shared<Material>(Color::red());
        r.SetMaterial(material);
        return o.AddComponent<Mover>();
    }

    const DrawList& Build() { return drawing->builder.Build(); }

    static Matrix4x4 DrawnAs(const DrawList& list, const std::shared_ptr<Material>& material) {
        for (const DrawList::MeshBatch& b : list.opaque)
            if (b.material == material.get()) return list.instances[b.first];
        ADD_FAILURE() << "not drawn";
        return {};
    }
    static Vector3 At(const Matrix4x4& m) { return {m.m[12], m.m[13], m.m[14]}; }
    // Where the label is drawn on the screen.
    Vector2 LabelAt() const {
        for (const UiDrawItem& item : UiModule::Of(const_cast<Engine&>(engine)).drawList().items)
            if (item.kind == UiDrawItem::Kind::Label) return item.screenRect.center();
        ADD_FAILURE() << "no label drawn";
        return {};
    }

    Drawing* drawing = nullptr;
    Camera* camera = nullptr;
};

TEST_F(FramesBetweenTicksTest, HalfATickAfterTheStartEverythingMovingIsDrawnHalfway) {
    std::shared_ptr<Material> boxLook, partLook;
    // 6 m/s is 0.1 m a tick; 600 degrees/s is 10 degrees a tick.
    Mover& box = Box({0, 0, 0}, boxLook);
    box.velocity = {6, 0, 0};
    box.degreesPerSecond = 600.0f;
    auto& label = box.object().AddComponent<TextLabel>();
    label.text = "year 1907";
    SceneObject& bone = scene().CreateObject("Hips");
    bone.AddComponent<Mover>().velocity = {0, 0, 12};
    SceneObject& body = scene().CreateObject("Body");
    auto& part = body.AddComponent<SkinnedMeshRenderer>();
    part.SetMesh(Mesh::Primitive(PrimitiveType::Sphere));
    partLook = std::make_shared<Material>(Color::blue());
    part.SetMaterial(partLook);
    part.rootBone = &bone.transform();
    part.bindPosition = {0, 1, 0};
    camera->object().AddComponent<Mover>().velocity = {0, 3, 0};

    const DrawList& list = Build();
    const Vector2 labelBefore = LabelAt();
    // A display at 120 Hz: the first frame is half way into the first tick, the second at its end.
    engine.Advance(1.0f / 120.0f);
    ASSERT_EQ(engine.frameCount(), 1);
    ASSERT_FLOAT_EQ(engine.tickFraction(), 0.5f);
    Build();
    const Vector2 labelHalf = LabelAt();
    EXPECT_NEAR(At(DrawnAs(list, boxLook)).x, 0.05f, 1e-5f);
    EXPECT_NEAR(At(DrawnAs(list, partLook)).z, 0.1f, 1e-5f);
    EXPECT_NEAR(At(DrawnAs(list, partLook)).y, 1.0f, 1e-5f);
    EXPECT_NEAR(list.view.position.y, 3.025f, 1e-5f);
    const Matrix4x4 half = DrawnAs(list, boxLook);
    // Turned 5 of the tick's 10 degrees about y: its x axis is (cos 5, 0, -sin 5).
    EXPECT_NEAR(half.m[0], std::cos(5.0f * Mathf::Deg2Rad), 1e-4f);
    EXPECT_NEAR(half.m[2], -std::sin(5.0f * Mathf::Deg2Rad), 1e-4f);

    engine.Advance(1.0f / 120.0f);
    ASSERT_EQ(engine.frameCount(), 1);
    Build();
    EXPECT_NEAR(At(DrawnAs(list, boxLook)).x, 0.1f, 1e-5f);
    EXPECT_NEAR(list.view.position.y, 3.05f, 1e-5f);
    EXPECT_NEAR(labelHalf.x, (labelBefore.x + LabelAt().x) * 0.5f, 0.01f);
    EXPECT_NEAR(labelHalf.y, (labelBefore.y + LabelAt().y) * 0.5f, 0.01f);
    EXPECT_NE(labelHalf.x, labelBefore.x);
    // The game itself only ever sees whole ticks.
    EXPECT_NEAR(box.transform().position().x, 0.1f, 1e-5f);
}

TEST_F(FramesBetweenTicksTest, ParticlesAreDrawnBetweenWhereTheTickFoundAndLeftThem) {
    auto& burst = scene().CreateObject("Sparks").AddComponent<ParticleBurst>();
    burst.kind = ParticleBurst::Kind::Spark;
    engine.RunFrames(3);
    ASSERT_TRUE(burst.isPlaying());
    const Vector3 before = burst.particles()[0].position;
    engine.Advance(1.0f / 120.0f);
    ASSERT_FLOAT_EQ(engine.tickFraction(), 0.5f);
    const Vector3 after = burst.particles()[0].position;
    ASSERT_GT(Vector3::Distance(before, after), 0.01f);
    const DrawList& list = Build();
    // The first particle's quad: corners a, b, c, a, c, d around its centre.
    ASSERT_GE(list.worldVertices.size(), 6u);
    const Vector3 centre = (list.worldVertices[0].position + list.worldVertices[2].position) * 0.5f;
    EXPECT_LT(Vector3::Distance(centre, (before + after) * 0.5f), 1e-4f);
}

TEST_F(FramesBetweenTicksTest, AJumpANewObjectAndOneSwitchedOnAreDrawnWhereTheyAre) {
    std::shared_ptr<Material> slowLook, jumperLook, newLook, switchedLook;
    Box({0, 0, 0}, slowLook).velocity = {6, 0, 0};
    Mover& jumper = Box({0, 0, 5}, jumperLook);
    jumper.jumpAtTick = 2;
    jumper.jump = {10, 0, 0};
    Mover& switched = Box({0, 0, 8}, switchedLook);
    // During the second tick: a box is made and moved, and one switched off after the first tick
    // is moved and switched on again.
    auto& during = scene().CreateObject("Script").AddComponent<AtTick>();
    during.tick = 2;
    during.run = [&] {
        Box({4, 0, 0}, newLook).transform().SetPosition({4, 0.5f, 0});
        switched.transform().SetPosition({-0.5f, 0, 8});
        switched.object().SetActive(true);
    };

    engine.Advance(1.0f / 60.0f);
    switched.object().SetActive(false);
    engine.Advance(0.5f / 60.0f);
    ASSERT_EQ(engine.frameCount(), 2);
    ASSERT_FLOAT_EQ(engine.tickFraction(), 0.5f);
    const DrawList& list = Build();
    EXPECT_NEAR(At(DrawnAs(list, slowLook)).x, 0.15f, 1e-5f);
    EXPECT_NEAR(At(DrawnAs(list, jumperLook)).x, 10.0f, 1e-5f);
    EXPECT_NEAR(At(DrawnAs(list, newLook)).y, 0.5f, 1e-5f);
    EXPECT_NEAR(At(DrawnAs(list, switchedLook)).x, -0.5f, 1e-5f);
}

TEST_F(FramesBetweenTicksTest, FramesOfATickOrTwoDrawEveryTickAsItStands) {
    std::shared_ptr<Material> look;
    Mover& box = Box({0, 0, 0}, look);
    box.velocity = {6, 1, 0};
    box.degreesPerSecond = 200.0f;
    camera->object().AddComponent<Mover>().velocity = {1, 0, 0};
    for (float frame : {1.0f / 60.0f, 1.0f / 30.0f})
        for (int i = 0; i < 20; ++i) {
            engine.Advance(frame);
            const DrawList& list = Build();
            const Transform& t = box.transform();
            const Matrix4x4 now = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
            const Matrix4x4 drawn = DrawnAs(list, look);
            EXPECT_EQ(std::memcmp(&drawn, &now, sizeof now), 0) << "frames of " << frame << " s";
            EXPECT_EQ(list.view.position, camera->transform().position());
        }
}

}  // namespace
}  // namespace Pelk
