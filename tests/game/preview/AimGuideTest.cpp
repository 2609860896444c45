// The aim guide of the Game scene, played through a level's recorded input on the real assets.

#include <string>

#include "game/flow/SaveLoadManager.h"
#include "game/launch/CharController.h"
#include "game/launch/TouchHandler.h"
#include "game/preview/AimGuide.h"
#include "platform/loop/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using namespace Pelk;

/// Watches one character: its hips' position at every physics step, and the guide's path in each
/// frame while that character is the one about to be thrown.
class FlightRecorder : public Component {
    PELK_COMPONENT(FlightRecorder)
  public:
    Ref<CharController> watched;
    Ref<AimGuide> guide;
    std::vector<Vector3> hips;
    std::vector<Vector3> shownPath;
    bool sawGuide = false;

    void OnPhysicsStep() override {
        if (CharController* c = watched.Get(); c && c->ragdollChar->activeSelf())
            hips.push_back(c->ragdollHip->position());
    }
    void OnLateFrame() override {
        TouchHandler* touch = TouchHandler::I.Get();
        if (!watched && touch->currentChar) watched = touch->currentChar;
        if (watched && touch->currentChar == watched.Get() && guide->shown()) {
            shownPath = guide->path();
            sawGuide = true;
        }
    }
};

class AimGuideTest : public PlayTesting::PlayTest {
  protected:
    void StartLevel(int shown) {
        for (int i = 1; i < shown; ++i) SaveLoadManager::IncreaseLevel();
        LoadGame();
    }
    AimGuide& guide() { return *engine.activeScene().Find("Aim Guide")->GetComponent<AimGuide>(); }
};

class EachAimTest : public AimGuideTest, public ::testing::WithParamInterface<int> {};

TEST_P(EachAimTest, TheArcIsWhereTheNextCharactersHipsFly) {
    {
        const int shown = GetParam();
        StartLevel(shown);
        PlayInput("level" + std::to_string(shown));
        SceneObject& watch = engine.activeScene().CreateObject("Recorder");
        auto& recorder = watch.AddComponent<FlightRecorder>();
        recorder.guide = &guide();
        EXPECT_FALSE(guide().shown());
        // About a second of flight: to about where it comes down.
        const auto steps = static_cast<std::size_t>(std::lround(guide().seconds / Time::fixedDeltaTime()));
        EXPECT_GE(guide().seconds, 1.0f);
        RunUntil([&] { return recorder.hips.size() > steps + 40; }, 8.0f);
        ASSERT_TRUE(recorder.sawGuide);
        const std::vector<Vector3>& arc = recorder.shownPath;
        ASSERT_EQ(arc.size(), steps);
        // The push is the first step that moves the hips fast; the arc starts after it.
        std::size_t pushed = 1;
        while (pushed < recorder.hips.size() &&
               Vector3::Distance(recorder.hips[pushed], recorder.hips[pushed - 1]) < 0.08f)
            ++pushed;
        ASSERT_LT(pushed + arc.size(), recorder.hips.size());
        float worst = 0;
        for (std::size_t i = 0; i < arc.size(); ++i)
            worst = std::max(worst, Vector3::Distance(arc[i], recorder.hips[pushed + i]));
        EXPECT_LT(worst, 0.05f);
        RecordProperty("worst_distance_m", std::to_string(worst));
        // The arc goes somewhere: up and away from the pad.
        EXPECT_GT(Vector3::Distance(arc.front(), arc.back()), 2.0f);
    }
}

// Straight ahead, aimed right, and aimed left and up.
INSTANTIATE_TEST_SUITE_P(Levels, EachAimTest, ::testing::Values(1, 3, 9),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

TEST_F(AimGuideTest, ItShowsOnlyWhileTheRowIsHeldAndTheProjectSwitchTurnsItOff) {
    StartLevel(1);
    Frames(2);
    EXPECT_FALSE(guide().shown());
    PlayInput("level1");
    RunUntil([&] { return guide().shown(); }, 3.0f);
    ASSERT_TRUE(guide().shown());
    ASSERT_EQ(guide().dashLines().size(), 11u);
    // Dotted, light and dark in turn (it reads over snow and grass alike), fading toward the
    // landing, with gaps between the dashes.
    for (std::size_t k = 1; k < guide().dashLines().size(); ++k) {
        const LineRenderer& a = *guide().dashLines()[k - 1];
        const LineRenderer& b = *guide().dashLines()[k];
        EXPECT_GT(Vector3::Distance(a.GetPosition(1), b.GetPosition(0)), 0.05f);
        EXPECT_NE(b.startColor.r > 0.5f, a.startColor.r > 0.5f) << "light and dark in turn";
        if (k >= 2) {
            EXPECT_LT(b.startColor.a, guide().dashLines()[k - 2]->startColor.a);
        }
    }
    // Once the drag has ended, an unchanged aim reuses the last simulation.
    RunUntil([&] { return engine.time() > 1.3; }, 3.0f);
    ASSERT_TRUE(guide().shown());
    int before = guide().simulations();
    Frames(5);
    EXPECT_EQ(guide().simulations(), before);
    RunUntil([&] { return !guide().shown(); }, 10.0f);
    EXPECT_FALSE(engine.input().pointerHeld());

    // The project file's switch, as if it said "aimGuide": false.
    const_cast<ProjectSettings&>(engine.settings()).switches["aimGuide"] = false;
    GameManager::canStart = false;
    GameManager::isRunning = false;
    LoadGame();
    engine.input().AddSource(std::make_unique<ScriptedInput>(std::vector<InputEvent>{}));
    Frames(2);
    Tap(*ui().GetButtons().play);
    Down({270, 400});
    Frames(30);
    EXPECT_TRUE(engine.input().pointerHeld());
    EXPECT_FALSE(guide().shown());
    EXPECT_EQ(guide().simulations(), 0);
}

}  // namespace
