/*
 * Checks coroutine tasks that a component starts: when they take their first step, when a wait
 * resumes and what ends them early. A host component offers several small tasks that write to its
 * log and note the time and frame of resuming. Tests start one with StartTask, run frames and then
 * read those notes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/FrameTask.h"
#include "platform/loop/Engine.h"
#include "tests/support/EngineTest.h"

using namespace Pelk;

namespace {

// Kept outside the host because one test destroys the host and must still be able to count.
int gResumes = 0;

class Host : public Component {
    PELK_COMPONENT(Host)
  public:
    std::vector<std::string> log;
    // -1 means not resumed yet; neither the game time nor the frame count takes that value.
    double resumedAt = -1.0;
    std::int64_t resumedFrame = -1;

    FrameTask Wait(float seconds) {
        log.push_back("first step");
        co_await WaitSeconds{seconds};
        resumedAt = Engine::Current().time();
        resumedFrame = Engine::Current().frameCount();
        ++gResumes;
        log.push_back("resumed");
    }
    FrameTask Child() {
        log.push_back("child");
        co_await NextFrame{};
        log.push_back("child done");
    }
    FrameTask Parent() {
        co_await Child();
        log.push_back("parent after child");
    }
    // The host goes inactive in the middle of a step. Code up to the co_await still runs, but
    // nothing after it.
    FrameTask DisablesItself() {
        object().SetActive(false);
        log.push_back("still running to the wait");
        co_await NextFrame{};
        log.push_back("never");
    }
};

class FrameTaskTest : public Testing::EngineTest {
  protected:
    Host& host = scene().CreateObject("host").AddComponent<Host>();
};

TEST_F(FrameTaskTest, TheFirstStepRunsInsideTheStartingCall) {
    host.StartTask(host.Wait(1.0f));
    EXPECT_EQ(host.log, (std::vector<std::string>{"first step"}));
    EXPECT_EQ(engine.tasks().count(), 1u);
}

TEST_F(FrameTaskTest, AWaitResumesOnTheFirstFrameAfterItsGameTime) {
    struct Case {
        float wait, dt;
        int frame;
    };
    // 0.3 s at 60 frames a second is 18 frames; 0 resumes on the next frame; at 0.1 s frames, the
    // fourth frame is the first past 0.3 s.
    const Case cases[] = {{0.3f, 1.0f / 60, 18}, {0.0f, 1.0f / 60, 1}, {0.3f, 0.1f, 3}, {0.25f, 0.1f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        // A new engine for each case, so its frame count starts at 0 and can be compared with the
        // expected frame directly.
        Engine e;
        Host& h = e.activeScene().CreateObject().AddComponent<Host>();
        h.StartTask(h.Wait(c.wait));
        // Stops one frame short to show that the wait does not end early. For 0.25 s at 0.1 s a
        // frame, two frames reach 0.2 s and the third reaches 0.3 s. For a wait of 0 no frame runs
        // here, so the starting call itself must not resume the task.
        e.RunFrames(c.frame - 1, c.dt);
        EXPECT_EQ(h.resumedFrame, -1);
        e.RunFrames(1, c.dt);
        EXPECT_EQ(h.resumedFrame, c.frame);
    }
}

TEST_F(FrameTaskTest, TimeScaleZeroStretchesAWait) {
    host.StartTask(host.Wait(1.0f));
    RunFor(0.5f);
    engine.SetTimeScale(0.0f);
    RunFor(2.0f);
    EXPECT_EQ(host.resumedAt, -1.0);
    engine.SetTimeScale(1.0f);
    // Game time is now 0.5 + 0 + 0.45 = 0.95 s, just short of the 1 s wait. The next 0.1 s passes
    // it, while unscaled time has also counted the 2 s standstill and is at 3.05 s.
    RunFor(0.45f);
    EXPECT_EQ(host.resumedAt, -1.0);
    RunFor(0.1f);
    EXPECT_NEAR(engine.unscaledTime(), 3.05, 0.02);
    EXPECT_NE(host.resumedAt, -1.0);
}

TEST_F(FrameTaskTest, AHostDestroyedDuringTheWaitNeverResumesIt) {
    gResumes = 0;
    host.StartTask(host.Wait(3.0f));
    RunFor(1.0f);
    Destroy(host.object());
    // Runs past the 3 s mark where the wait would have ended.
    RunFor(3.0f);
    EXPECT_EQ(gResumes, 0);
    EXPECT_EQ(engine.tasks().count(), 0u);
}

TEST_F(FrameTaskTest, DeactivatingTheHostEndsItsTasks) {
    host.StartTask(host.Wait(0.1f));
    host.object().SetActive(false);
    EXPECT_EQ(engine.tasks().count(), 0u);
    // Activating the object again does not bring the task back: the log still holds only the entry
    // of the first step.
    host.object().SetActive(true);
    RunFor(0.5f);
    EXPECT_EQ(host.log.size(), 1u);
    // A task that switches off its own host runs on to its next wait, then ends.
    host.StartTask(host.DisablesItself());
    RunFor(0.1f);
    EXPECT_EQ(host.log.back(), "still running to the wait");
}

TEST_F(FrameTaskTest, DisablingTheHostComponentLeavesItsTasksRunning) {
    // A 0.3 s wait at 60 frames a second resumes on frame 18, unless the host's object goes.
    struct Case {
        const char* what;
        bool disabledAtStart;
        int offAt, onAt;  // frames at which the host is switched off and on again (-1: never)
        bool object;      // switch the object, not the component
        int resumedOn;
    };
    const Case cases[] = {
        {"started on a disabled component", true, -1, -1, false, 18},
        {"component disabled 0.1 s mid-wait", false, 6, 12, false, 18},
        {"component disabled for good mid-wait", false, 6, -1, false, 18},
        {"object deactivated 0.1 s mid-wait", false, 6, 12, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        Host& h = e.activeScene().CreateObject().AddComponent<Host>();
        // Switches the object or only the component, the one difference between a task that ends
        // and one that goes on.
        auto set = [&](bool on) { c.object ? h.object().SetActive(on) : h.SetEnabled(on); };
        if (c.disabledAtStart) set(false);
        h.StartTask(h.Wait(0.3f));
        // The switch comes before the frame it is listed for. Thirty frames go well past 18, so a
        // task that was only delayed would still show up.
        for (int frame = 1; frame <= 30; ++frame) {
            if (frame == c.offAt) set(false);
            if (frame == c.onAt) set(true);
            e.RunFrames(1);
        }
        EXPECT_EQ(h.resumedFrame, c.resumedOn);
    }
}

TEST_F(FrameTaskTest, AwaitingATaskRunsItAsAStep) {
    host.StartTask(host.Parent());
    EXPECT_EQ(host.log, (std::vector<std::string>{"child"}));
    // One frame finishes the child and also runs the rest of the parent, with no extra frame
    // between them.
    Frames(1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"child", "child done", "parent after child"}));
}

TEST_F(FrameTaskTest, WaitUntilChecksOnLaterFrames) {
    bool flag = true;
    int after = 0;
    // The pointers are passed as parameters because a coroutine keeps its parameters in its own
    // frame, whereas the captures of a temporary lambda would be gone after the first wait.
    struct Local {
        static FrameTask Run(bool* f, int* a) {
            co_await WaitUntil{[f] { return *f; }};
            ++*a;
        }
    };
    host.StartTask(Local::Run(&flag, &after));
    // The condition is true from the start, yet it is first checked on the next frame.
    EXPECT_EQ(after, 0);
    Frames(1);
    EXPECT_EQ(after, 1);
}

}  // namespace
