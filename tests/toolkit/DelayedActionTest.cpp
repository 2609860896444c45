/*
 * Checks when a delayed callback fires and what makes it vanish. Start queues a callback on the
 * fixture's host component; the tests then advance the engine by frames or seconds and read the
 * run counter and the frame number that the callback recorded.
 */
#include "toolkit/DelayedAction.h"

#include <gtest/gtest.h>

#include "platform/core/FrameTask.h"
#include "tests/support/EngineTest.h"

using namespace Pelk;
using Pelk::Toolkit::DelayedAction;

namespace {

class Host : public Component {
    PELK_COMPONENT(Host)
};

class DelayedActionTest : public Testing::EngineTest {
  protected:
    Host& host = scene().CreateObject("host").AddComponent<Host>();
    int runs = 0;
    std::int64_t ranOnFrame = -1;
    void Start(float delay) {
        DelayedAction(
            [this] {
                ++runs;
                ranOnFrame = engine.frameCount();
            },
            delay)
            .Execute(host);
    }
};

// Frame 17 is too early and frame 18 is due, which fits steps of 1/60 s: 18 / 60 = 0.3. The 60
// further frames show that it runs once.
TEST_F(DelayedActionTest, RunsOnTheFirstFrameAfterTheDelay) {
    Start(0.3f);
    Frames(17);
    EXPECT_EQ(runs, 0);
    Frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOnFrame, 18);
    Frames(60);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayedActionTest, ADelayOfZeroOrLessRunsOnTheNextFrameNeverInsideExecute) {
    for (float delay : {0.0f, -1.0f}) {
        runs = 0;
        std::int64_t startedOn = engine.frameCount();
        Start(delay);
        EXPECT_EQ(runs, 0);
        Frames(1);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ranOnFrame, startedOn + 1);
    }
}

TEST_F(DelayedActionTest, NoActionWaitsAndEndsQuietly) {
    DelayedAction(nullptr, 0.1f).Execute(host);
    EXPECT_EQ(engine.tasks().count(), 1u);
    RunFor(0.2f);
    EXPECT_EQ(engine.tasks().count(), 0u);
}

TEST_F(DelayedActionTest, AHostDestroyedDuringTheDelayDropsTheAction) {
    Start(3.0f);
    RunFor(1.0f);
    Destroy(host.object());
    RunFor(3.0f);
    EXPECT_EQ(runs, 0);
}

// Switching the host back on at once does not revive the wait.
TEST_F(DelayedActionTest, AHostDeactivatedDuringTheDelayDropsTheAction) {
    Start(1.0f);
    RunFor(0.5f);
    host.object().SetActive(false);
    host.object().SetActive(true);
    RunFor(1.0f);
    EXPECT_EQ(runs, 0);
}

// The delay counts scaled time: 0.5 + 0 + 0.45 = 0.95 is short of 1, and 0.1 more passes it.
// Unscaled time has then reached about 3.05.
TEST_F(DelayedActionTest, TimeScaleZeroMakesItWaitLonger) {
    Start(1.0f);
    RunFor(0.5f);
    engine.SetTimeScale(0.0f);
    RunFor(2.0f);
    engine.SetTimeScale(1.0f);
    RunFor(0.45f);
    EXPECT_EQ(runs, 0);
    RunFor(0.1f);
    EXPECT_EQ(runs, 1);
    EXPECT_NEAR(engine.unscaledTime(), 3.0, 0.06);
}

}  // namespace
