/*
 * Pins down what an engine does in a step and in which order. Components push a word into the
 * shared gOrder as each phase reaches them, and tests compare the whole list, so SetUp empties it
 * before each one. Other tests cover fixed physics steps under a time scale, scripted input,
 * captured log lines, seeded draws, and how many ticks Advance runs for a displayed frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/FrameTask.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "tests/support/EngineTest.h"

using namespace Pelk;

namespace {

std::vector<std::string> gOrder;

class Phases : public Component {
    PELK_COMPONENT(Phases)
  public:
    int physicsSteps = 0;
    void OnPhysicsStep() override {
        ++physicsSteps;
        gOrder.push_back("physics");
    }
    void OnStart() override {
        gOrder.push_back("start");
        StartTask(Task());
    }
    void OnFrame() override { gOrder.push_back("frame"); }
    void OnLateFrame() override { gOrder.push_back("late"); }
    // Waits before its first push, so the frame that starts the task logs no "task"; from the next
    // frame on it logs one between "frame" and "late". The loop has no end of its own.
    FrameTask Task() {
        while (true) {
            co_await NextFrame{};
            gOrder.push_back("task");
        }
    }
};

class Spawner : public Component {
    PELK_COMPONENT(Spawner)
  public:
    bool spawned = false;
    void OnStart() override {
        // Objects made while starting start in the same pass.
        object().scene()->CreateObject("spawned").AddComponent<Phases>();
        spawned = true;
    }
};

class EngineLoopTest : public Testing::EngineTest {
  protected:
    void SetUp() override { gOrder.clear(); }
};

TEST_F(EngineLoopTest, AFrameRunsItsPhasesInOrder) {
    scene().CreateObject().AddComponent<Phases>();
    // Physics-step events reach a component only once it has started.
    engine.Step(0.02f);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"start", "frame", "late"}));
    gOrder.clear();
    engine.Step(0.02f);
    EXPECT_EQ(gOrder, (std::vector<std::string>{"physics", "frame", "task", "late"}));
}

TEST_F(EngineLoopTest, FixedStepsFollowGameTime) {
    Phases& p = scene().CreateObject().AddComponent<Phases>();
    RunFor(1.0f);
    // 50 steps in one second means a step of 0.02 s. At half scale the last second holds only 0.5
    // s of game time, so 25 more steps bring the total to 75.
    EXPECT_EQ(p.physicsSteps, 50);
    engine.SetTimeScale(0.0f);
    RunFor(1.0f);
    EXPECT_EQ(p.physicsSteps, 50);
    engine.SetTimeScale(0.5f);
    RunFor(1.0f);
    EXPECT_EQ(p.physicsSteps, 75);
    // Comparisons with not-a-number are false, so it can slip past a simple range check; here it
    // has to end up as zero.
    engine.SetTimeScale(std::nanf(""));
    EXPECT_EQ(engine.timeScale(), 0.0f);
}

TEST_F(EngineLoopTest, ComponentsMadeWhileStartingStartInTheSamePass) {
    scene().CreateObject().AddComponent<Spawner>();
    engine.Step(0.01f);
    // The spawner logs nothing itself, so all three words come from the object it made, within the
    // one step.
    EXPECT_EQ(gOrder, (std::vector<std::string>{"start", "frame", "late"}));
}

TEST_F(EngineLoopTest, ScriptedInputArrivesOnItsFrame) {
    engine.input().AddSource(std::make_unique<ScriptedInput>(ScriptedInput::Parse(
        "# a tap and a key\n0.05 down 100 200\n0.05 move 110 210\n0.1 up 120 220\n0.1 keydown 32\n")));
    // With frames of 0.02 s, the events at 0.05 arrive on the third frame and those at 0.1 on the
    // fifth.
    Frames(2, 0.02f);
    EXPECT_FALSE(engine.input().pointerHeld());
    Frames(1, 0.02f);
    EXPECT_TRUE(engine.input().pointerDown());
    EXPECT_TRUE(engine.input().pointerHeld());
    // The down and the move share a frame, so the position is that of the later event.
    EXPECT_EQ(engine.input().pointerPosition(), Vector2(110, 210));
    Frames(1, 0.02f);
    EXPECT_FALSE(engine.input().pointerDown());
    Frames(1, 0.02f);
    EXPECT_TRUE(engine.input().pointerUp());
    EXPECT_TRUE(engine.input().GetKeyDown(Keys::Space));
    Frames(1, 0.02f);
    // A key press is new for one frame only, but the key stays held because the script never lets
    // it go.
    EXPECT_FALSE(engine.input().GetKeyDown(Keys::Space));
    EXPECT_TRUE(engine.input().GetKey(Keys::Space));
    // An unknown event and a missing coordinate are both errors, not lines to skip.
    EXPECT_THROW(ScriptedInput::Parse("0.1 jump"), std::runtime_error);
    EXPECT_THROW(ScriptedInput::Parse("0.1 down 1"), std::runtime_error);
}

TEST_F(EngineLoopTest, LogLinesAreCapturedAndRandomIsSeeded) {
    Debug::Log("Eklendi");
    Debug::LogWarning("careful");
    EXPECT_EQ(engine.log().Count("Eklendi"), 1);
    EXPECT_TRUE(engine.log().Contains("careful"));
    Debug::DrawLine({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(engine.log().debugLines().size(), 1u);
    // Debug lines last until a frame has run, while log lines are kept apart from them.
    Frames(1);
    EXPECT_TRUE(engine.log().debugLines().empty());

    Random a(7), b(7);
    for (int i = 0; i < 100; ++i) {
        int v = a.Range(3, 6);
        EXPECT_EQ(v, b.Range(3, 6));
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 6);
    }
    EXPECT_EQ(a.Range(5, 5), 5);
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(a.Range(5, 2), 5);
}

// A displayed frame runs every tick that has begun by its clock: the game is never behind what is
// shown and at most one tick ahead, and tickFraction says where the shown time falls between the
// last two ticks. Frames of a tick's length show each tick as it is.
TEST_F(EngineLoopTest, DisplayedFramesRunEveryBegunTickAndSayWhereTheyFall) {
    const double tick = engine.settings().tickTimestep;
    struct Case {
        float frame;
        int frames;
    };
    for (Case c : {Case{1.0f / 60.0f, 6000}, Case{1.0f / 30.0f, 300}, Case{1.0f / 144.0f, 1440},
                   Case{1.0f / 120.0f, 240}, Case{0.0213f, 1001}}) {
        // A new engine for each case, so its tick count and the shown time both start at zero.
        Engine e(EngineOptions::Headless());
        double shown = 0.0;
        for (int i = 0; i < c.frames; ++i) {
            e.Advance(c.frame);
            shown += c.frame;
            // How far game time is past the shown time. A quarter of a tick ahead gives a fraction
            // of 0.75: three quarters of the way from the previous tick to the newest.
            const double ahead = static_cast<double>(e.frameCount()) * tick - shown;
            // The tight bounds are checked on the first 300 frames; longer cases are judged by
            // their tick count after the loop.
            if (i < 300) {
                ASSERT_GT(ahead, -1e-6) << "frames of " << c.frame << " s, frame " << i;
                ASSERT_LT(ahead, tick - 1e-6) << "frames of " << c.frame << " s, frame " << i;
                ASSERT_NEAR(e.tickFraction(), 1.0 - ahead / tick, 1e-3) << "frames of " << c.frame << " s";
            }
            if (c.frame == 1.0f / 60.0f || c.frame == 1.0f / 30.0f) {
                ASSERT_EQ(e.tickFraction(), 1.0f);
            }
        }
        // Rounding in the frame times never adds up to an extra tick.
        EXPECT_EQ(e.frameCount(), static_cast<std::int64_t>(std::ceil(shown / tick - 1e-3)))
            << "frames of " << c.frame << " s";
    }
    engine.Step(0.05f);
    EXPECT_EQ(engine.tickFraction(), 1.0f);
}

}  // namespace
