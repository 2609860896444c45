// The first level's animated hand in the real game scene: when it shows, how it moves, when it goes.

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/flow/SaveLoadManager.h"
#include "game/screens/GestureHand.h"
#include "platform/core/SceneObject.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/RectLayout.h"
#include "tests/game/play/PlayFixture.h"

using namespace Pelk;

namespace {

class GestureHandTest : public PlayTesting::PlayTest {
  protected:
    GestureHand& hand() { return First<GestureHand>(); }
    void Start(int savedLevel) {
        Prefs::SetInt(SaveLoadManager::KEY_LEVEL, savedLevel);
        LoadGame();
        RunFor(0.5f);
        Tap(*ui().GetButtons().play);
    }
    Vector2 Middle() { return {engine.screenWidth() * 0.5f, engine.screenHeight() * 0.45f}; }
};

TEST_F(GestureHandTest, OnTheFirstLevelItPressesHoldsAndDragsUntilTheFirstLaunch) {
    Prefs::SetInt(SaveLoadManager::KEY_LEVEL, 0);
    LoadGame();
    RunFor(0.5f);
    EXPECT_EQ(hand().shown(), 0.0f) << "nothing on the menu";
    Tap(*ui().GetButtons().play);
    RunFor(0.5f);
    EXPECT_EQ(hand().shown(), 1.0f);
    // One loop: the hand dips as it presses and travels along the drag.
    auto& layout = *hand().GetComponent<RectLayout>();
    float least = 1.0f, left = 1e9f, right = -1e9f;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        least = std::min(least, hand().hand->localScale().x);
        left = std::min(left, layout.anchoredPosition().x);
        right = std::max(right, layout.anchoredPosition().x);
    }
    EXPECT_LT(least, 0.9f);
    EXPECT_GT(right - left, 0.9f * hand().dragDistance);

    // The player's press fades it at once; the launch it makes ends the lesson for good.
    EXPECT_FALSE(hand().done());
    Down(Middle());
    RunFor(0.2f);
    EXPECT_EQ(hand().shown(), 0.0f);
    EXPECT_FALSE(hand().done()) << "no one has left the row yet";
    RunFor(0.5f);
    Up(Middle());
    EXPECT_TRUE(hand().done());
    RunFor(1.0f);
    EXPECT_EQ(hand().shown(), 0.0f);
    EXPECT_FALSE(hand().object().activeSelf());
}

TEST_F(GestureHandTest, NeverShowsOnTheSecondLevel) {
    Start(1);
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        ASSERT_EQ(hand().shown(), 0.0f);
    }
    EXPECT_FALSE(hand().object().activeSelf());
}

}  // namespace
