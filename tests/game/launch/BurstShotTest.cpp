#include <cmath>

#include "tests/game/launch/LaunchSceneFixture.h"

namespace GameTesting {
namespace {

using BurstShotTest = LaunchSceneTest;

constexpr double kFrameSlack = 0.021;

TEST_F(BurstShotTest, ATapShorterThanTheSelectionWaitLaunchesOneCharacter) {
    Build({});
    StartPlay();
    WatchRow();
    Press({270, 480});
    Steps(1);
    const double t0 = engine.time();
    EXPECT_EQ(touch->currentChar.Get(), row[0]);
    RunUntil(t0, 0.1);
    Release({270, 480});
    RunUntil(t0, 0.7);
    EXPECT_NEAR(launchedAt[0], 0.5, kFrameSlack);
    EXPECT_EQ(launchedAt[1], -1.0);
    ASSERT_EQ(level().lsChars.size(), 2u);
    EXPECT_EQ(level().lsChars[0], row[1]);
    EXPECT_TRUE(touch->fireing);

    // 0.6 s after the release the firing flag still stands: the press starts nothing and does
    // not pulse the hand.
    Press({270, 480});
    bool pulsed = false;
    RunUntil(t0, 1.0, [&] { pulsed = pulsed || hand->transform().localScale().x < 1.0f; });
    Release({270, 480});
    RunUntil(t0, 2.0, [&] { pulsed = pulsed || hand->transform().localScale().x < 1.0f; });
    EXPECT_FALSE(pulsed);
    EXPECT_EQ(touch->currentChar.Get(), nullptr);
    EXPECT_EQ(level().lsChars.size(), 2u);
    EXPECT_FALSE(touch->fireing);

    // Once the flag is cleared a press starts a new burst.
    Press({270, 480});
    Steps(1);
    const double t1 = engine.time();
    Release({270, 480});
    RunUntil(t1, 0.6);
    EXPECT_NEAR(launchedAt[1], 0.5, kFrameSlack);
}

TEST_F(BurstShotTest, AHoldOfOnePointTwoSecondsLaunchesTheWholeRowOfThree) {
    Build({});
    StartPlay();
    WatchRow();
    Press({270, 480});
    Steps(1);
    const double t0 = engine.time();
    // The arm only moves along its local x, between its rest at 1.0 and its strike at 0.21.
    float lowest = 1.0f;
    auto watchArm = [&] {
        Vector3 p = arm->transform().localPosition();
        EXPECT_EQ(p.y, 1.0f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_GE(p.x, 0.21f - 1e-4f);
        EXPECT_LE(p.x, 1.0f + 1e-4f);
        lowest = std::min(lowest, p.x);
    };
    RunUntil(t0, 1.2, watchArm);
    Release({270, 480});
    // The third was selected at 1.0 s; the release does not cancel its burst.
    RunUntil(t0, 1.28, watchArm);
    EXPECT_EQ(level().lsChars.size(), 1u);
    RunUntil(t0, 1.32, watchArm);
    EXPECT_TRUE(level().lsChars.empty());
    RunUntil(t0, 2.0, watchArm);
    EXPECT_NEAR(launchedAt[0], 0.5, kFrameSlack);
    EXPECT_NEAR(launchedAt[1], 1.0, kFrameSlack);
    EXPECT_NEAR(launchedAt[2], 1.5, kFrameSlack);
    EXPECT_NEAR(lowest, 0.21f, 1e-4f);
    EXPECT_NEAR(arm->transform().localPosition().x, 1.0f, 1e-4f);

    // The release at 1.2 s still found the third in the row: no completion was scheduled.
    RunUntil(t0, 6.0);
    EXPECT_TRUE(GameManager::isRunning);

    // A release with the row empty completes the level 3 s later.
    Press({270, 480});
    Steps(1);
    Release({270, 480});
    Steps(1);
    const double released = engine.time();
    RunUntil(released, 2.98);
    EXPECT_TRUE(GameManager::isRunning);
    RunUntil(released, 3.02);
    EXPECT_FALSE(GameManager::isRunning);
}

TEST_F(BurstShotTest, AnEmptyRowSwingsTheArmWithoutLaunchingAndTheReleaseCompletesTheLevel) {
    Build({.charCount = 0});
    StartPlay();
    Press({270, 480});
    Steps(1);
    const double t0 = engine.time();
    float lowest = 1.0f;
    RunUntil(t0, 0.55, [&] { lowest = std::min(lowest, arm->transform().localPosition().x); });
    EXPECT_NEAR(lowest, 0.21f, 1e-4f);
    // It does not start again while the press lasts.
    lowest = 1.0f;
    RunUntil(t0, 1.5, [&] { lowest = std::min(lowest, arm->transform().localPosition().x); });
    EXPECT_NEAR(lowest, 1.0f, 1e-4f);
    Release({270, 480});
    Steps(1);
    const double released = engine.time();
    RunUntil(released, 3.02);
    EXPECT_FALSE(GameManager::isRunning);
    EXPECT_EQ(UIManager::I->GetActivePanel(), UIManager::I->GetPanel().success.Get());
}

TEST_F(BurstShotTest, DraggingTurnsTheLauncherPivotWithinItsTiltLimits) {
    Build({.sensitivty = 0.5f});
    StartPlay();
    Transform& p = pivot->transform();
    Vector2 at{270, 480};
    Press(at);
    Steps(1);
    struct Case {
        Vector3 before;
        Vector2 drag;
        Vector3 after;
    };
    const Case cases[] = {
        {{0, 30, 10}, {10, 20}, {0, 25, 20}},
        {{0, 30, 10}, {10, 100}, {0, 25, 40}},
        // Down from 10 by 60 pixels: -20, kept as 340.
        {{0, 30, 10}, {0, -60}, {0, 30, 340}},
        {{0, 30, 350}, {0, -100}, {0, 30, 320}},
        // The x angle is not dragged, only held to its limits.
        {{50, 0, 0}, {0, 0}, {40, 0, 0}},
        {{0, 0, 0}, {-30, 0}, {0, 15, 0}},
    };
    for (const Case& k : cases) {
        p.SetLocalEulerAngles(k.before);
        at = at + k.drag;
        Move(at);
        Steps(1);
        Vector3 e = p.localEulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            float want = (&k.after.x)[axis];
            float got = (&e.x)[axis];
            float diff = std::fabs(std::remainder(got - want, 360.0f));
            EXPECT_LT(diff, 1e-2f) << "axis " << axis << " from " << k.before.x << ", " << k.before.y << ", "
                                   << k.before.z << ": got " << got << ", want " << want;
        }
    }
}

TEST(ClampAngleTest, KeepsAnAngleWithinTheTiltLimits) {
    struct Case {
        float angle, want;
    };
    for (Case k :
         {Case{0, 0}, Case{40, 40}, Case{60, 40}, Case{90, 40}, Case{91, 320}, Case{200, 320}, Case{319, 320},
          Case{350, 350}, Case{-10, 350}, Case{-50, 320}, Case{360, 360}, Case{400, 400}})
        EXPECT_EQ(TouchHandler::ClampAngle(k.angle, -40, 40), k.want) << k.angle;
}

}  // namespace
}  // namespace GameTesting
