/*
 * Steps an engine and lets the overlay build its frame right after, then checks the selection, the
 * vertices drawn and the hold on game time. Pausing works through the engine's time scale, which
 * reads zero while paused and returns to its earlier value on resume.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/debug/DebugOverlay.h"
#include "tests/support/EngineTest.h"

namespace Pelk {
namespace {

class Spinner final : public Component {
    PELK_COMPONENT(Spinner)
  public:
    float speed = 90.0f;
    std::vector<Vector3> path{{0, 0, 0}, {1, 0, 0}};
    Ref<Transform> pivot;
    void Reflect(FieldVisitor& v) override {
        v("speed", speed);
        v("path", path);
        v("pivot", pivot);
    }
};

/// A small scene: a root with an active child carrying a component and an inactive child.
class DebugOverlayTest : public Testing::EngineTest {
  protected:
    DebugOverlayTest() : overlay(engine) {
        SceneObject& world = scene().CreateObject("World");
        hero = &scene().CreateObject("Hero");
        hero->transform().SetParent(&world.transform());
        hero->SetLayer(3);
        hero->AddComponent<Spinner>().pivot = &world.transform();
        SceneObject& hidden = scene().CreateObject("Hidden");
        hidden.transform().SetParent(&world.transform());
        hidden.SetActive(false);
        overlay.SetVisible(true);
    }
    // The engine steps first, so the overlay builds from the scene as that step left it.
    void Frame() {
        engine.Step(kFrame);
        overlay.BuildFrame({540, 960, 12});
    }
    DebugOverlay overlay;
    // A plain pointer that is not cleared when its object goes: don't use it after the destroy.
    SceneObject* hero = nullptr;
};

TEST_F(DebugOverlayTest, BuildsFramesOfTheSceneWithTheSelectedObjectAndForgetsItOnceDestroyed) {
    overlay.Select(hero);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(overlay.selected(), hero);
    int withInspector = overlay.lastVertexCount();
    EXPECT_GT(withInspector, 0);

    engine.Destroy(*hero);
    Frame();
    EXPECT_EQ(overlay.selected(), nullptr);
    // This second build starts with nothing selected, so the count compared below holds no
    // inspector rows for the hero.
    Frame();
    EXPECT_GT(overlay.lastVertexCount(), 0);
    EXPECT_LT(overlay.lastVertexCount(), withInspector);
    // Nothing is under the pointer: the game keeps its input.
    EXPECT_FALSE(overlay.wantsPointer());
    EXPECT_FALSE(overlay.wantsKeyboard());
}

TEST_F(DebugOverlayTest, PauseStopsGameTimeAndAStepLetsExactlyOneFrameThrough) {
    engine.SetTimeScale(0.5f);
    Frame();
    overlay.Pause();
    double t0 = engine.time();
    Frame();
    Frame();
    EXPECT_EQ(engine.time(), t0);

    overlay.StepFrame();
    Frame();
    // The stepped frame runs at the scale from before the pause: half of kFrame is added, not a
    // whole one.
    EXPECT_NEAR(engine.time(), t0 + 0.5 * kFrame, 1e-9);
    EXPECT_EQ(engine.timeScale(), 0.0f);
    Frame();
    EXPECT_NEAR(engine.time(), t0 + 0.5 * kFrame, 1e-9);

    overlay.Resume();
    // Resume brings back 0.5, not a default of 1.
    EXPECT_EQ(engine.timeScale(), 0.5f);

    // Hidden before its step ended, the overlay leaves the game paused.
    overlay.Pause();
    // No Frame() follows, so the step is still open when the overlay is hidden.
    overlay.StepFrame();
    overlay.SetVisible(false);
    EXPECT_EQ(engine.timeScale(), 0.0f);
}

}  // namespace
}  // namespace Pelk
