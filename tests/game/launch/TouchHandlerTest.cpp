#include "tests/game/launch/LaunchSceneFixture.h"

namespace GameTesting {
namespace {

using TouchHandlerTest = LaunchSceneTest;
using TouchTypes = TouchHandler::TouchTypes;

class TouchTypeTest : public LaunchSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(TouchTypeTest, InitializeBindsTheHandlersOfItsType) {
    Build({});
    StartPlay();
    WatchRow();
    auto tt = static_cast<TouchTypes>(GetParam());
    touch->Initialize(tt, true, false);
    Press({300, 400});
    Steps(2);
    bool core = tt != TouchTypes::NONE && tt != TouchTypes::Joystick && tt != TouchTypes::SecondaryMechanic;
    EXPECT_EQ(touch->IsActive(), tt != TouchTypes::NONE);
    // The core press selects the row's first character and pulses the hand marker.
    EXPECT_EQ(touch->currentChar.Get(), core ? row[0] : nullptr);
    EXPECT_EQ(hand->transform().localScale().x < 1.0f, core);
    // The joystick press shows the ring where the press began.
    EXPECT_EQ(ring->activeSelf(), tt == TouchTypes::Joystick);
    if (tt == TouchTypes::Joystick) {
        EXPECT_EQ(ring->transform().position(), Vector3(300, 400, 0));
    }
}
INSTANTIATE_TEST_SUITE_P(AllTypes, TouchTypeTest, ::testing::Values(-1, 0, 1, 2, 7));

TEST_F(TouchHandlerTest, TheLevelStartBringsUpTheMainMenuThroughTouchInput) {
    Build({});
    EXPECT_EQ(UIManager::I->GetActivePanel(), mainMenu->GetComponent<UiGroup>());
    EXPECT_TRUE(play->activeSelf());
    EXPECT_FALSE(tapToStart->activeSelf());
    // Without isStart the screen is left alone.
    play->SetActive(false);
    touch->Initialize(TouchTypes::Core, true, false);
    EXPECT_FALSE(play->activeSelf());
    // NONE clears the handlers and input, and still brings up the menu, here with the hint.
    StartPlay();
    ASSERT_TRUE(touch->IsActive());
    touch->Initialize(TouchTypes::NONE, false, true);
    EXPECT_FALSE(touch->IsActive());
    EXPECT_TRUE(tapToStart->activeSelf());
    EXPECT_EQ(UIManager::I->GetActivePanel(), mainMenu->GetComponent<UiGroup>());
}

TEST_F(TouchHandlerTest, NoHandlerRunsBeforePlayStartsOrAfterTheLevelEnds) {
    Build({});
    Press({300, 400});
    Steps(30);
    EXPECT_EQ(touch->currentChar.Get(), nullptr);
    EXPECT_EQ(level().lsChars.size(), 3u);
    Release({300, 400});
    Steps(1);

    StartPlay();
    GameManager::OnLevelFailed();
    Press({300, 400});
    Steps(30);
    EXPECT_EQ(touch->currentChar.Get(), nullptr);
    EXPECT_EQ(level().lsChars.size(), 3u);
}

TEST_F(TouchHandlerTest, APressOfThreeFramesIsADownADragAndADragWithTheUp) {
    Build({.useJoystick = true});
    StartPlay();
    Press({100, 100});
    Steps(1);
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_EQ(knob->transform().localPosition(), Vector3(0, 0, 0));
    Move({130, 140});
    Steps(1);
    EXPECT_EQ(knob->transform().localPosition(), Vector3(30, 40, 0));
    // The release frame still drags first: the knob follows, then the ring goes.
    Release({100, 50});
    Steps(1);
    EXPECT_EQ(knob->transform().localPosition(), Vector3(0, -50, 0));
    EXPECT_FALSE(ring->activeSelf());
}

TEST_F(TouchHandlerTest, TheJoystickKnobStaysInsideItsRingAndLightsItsQuadrant) {
    Build({.useJoystick = true});
    StartPlay();
    struct Case {
        Vector2 offset;
        Vector3 knob;
        int area;
    };
    // Ring 200 wide and knob 80: the knob may move 60 from the centre.
    const Case cases[] = {
        {{30, 40}, {30, 40, 0}, 0},     {{90, 120}, {36, 48, 0}, 0}, {{0, 0}, {0, 0, 0}, 0},
        {{-1, 0}, {-1, 0, 0}, 1},       {{-1, -1}, {-1, -1, 0}, 2},  {{0, -1}, {0, -1, 0}, 3},
        {{-300, 400}, {-36, 48, 0}, 1},
    };
    for (const Case& k : cases) {
        Vector2 from{270, 480};
        Press(from);
        Steps(1);
        Move(from + k.offset);
        Steps(1);
        Vector3 at = knob->transform().localPosition();
        EXPECT_LT(Vector3::Distance(at, k.knob), 1e-3f) << k.offset.x << ", " << k.offset.y;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(highlights[i]->activeSelf(), i == k.area) << "area " << k.area;
        // The release leaves the knob and the highlight as they were.
        Release(from + k.offset);
        Steps(1);
        EXPECT_LT(Vector3::Distance(knob->transform().localPosition(), k.knob), 1e-3f);
        EXPECT_TRUE(highlights[k.area]->activeSelf());
    }
}

TEST_F(TouchHandlerTest, TheHandMarkerFollowsThePointer128PixelsBelowOnEveryScreen) {
    Build({});
    Move({500, 300});
    Steps(1);
    EXPECT_EQ(hand->transform().position(), Vector3(500, 172, 0));
    StartPlay();
    Move({20, 900});
    Steps(1);
    EXPECT_EQ(hand->transform().position(), Vector3(20, 772, 0));
}

}  // namespace
}  // namespace GameTesting
