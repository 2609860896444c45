#include <gtest/gtest.h>

#include "game/launch/CharController.h"
#include "platform/core/StateTable.h"
#include "tests/game/play/PlayFixture.h"

using namespace Pelk;
using PlayTesting::PlayTest;

namespace {

const Vector2 kMiddle{270.0f, 400.0f};

// Two games in one process, stepped in turns: one is played to its end while the other waits in
// its menu. Neither sees the other's one-instance components or run flags.
TEST_F(PlayTest, TwoGamesInOneProcessKeepTheirOwnState) {
    LoadGame();
    RunFor(0.25f);
    Engine other(EngineOptions::Headless());
    InstallDefaultModules(other);
    other.LoadSceneNow("Game");
    other.RunFor(0.25f, kFrame);

    StateTable& mine = engine.state();
    StateTable& theirs = other.state();
    UIManager* myUi = UIManager::I.In(mine).Get();
    UIManager* theirUi = UIManager::I.In(theirs).Get();
    ASSERT_TRUE(myUi && theirUi);
    EXPECT_NE(myUi, theirUi);
    EXPECT_EQ(&Engine::Of(*myUi), &engine);
    EXPECT_EQ(&Engine::Of(*theirUi), &other);
    EXPECT_EQ(UIManager::I.Get(), theirUi) << "between frames the facades reach the engine made last";

    Tap(*myUi->GetButtons().play);
    EXPECT_TRUE(GameManager::isRunning.In(mine));
    EXPECT_FALSE(GameManager::canStart.In(mine));
    EXPECT_FALSE(GameManager::isRunning.In(theirs));
    EXPECT_TRUE(GameManager::canStart.In(theirs));

    // The whole row thrown in one game while the other one's frames run in between.
    Down(kMiddle);
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        other.RunFrames(1, kFrame);
    }
    Up(kMiddle);
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        other.RunFrames(1, kFrame);
    }
    EXPECT_EQ(myUi->GetActivePanel(), myUi->GetPanel().success.Get());
    EXPECT_FALSE(GameManager::isRunning.In(mine));
    EXPECT_EQ(theirUi->GetActivePanel(), theirUi->GetPanel().mainMenu.Get());
    EXPECT_EQ(LevelHandler::I.In(theirs)->GetLevel()->lsChars.size(), 3u);
    EXPECT_TRUE(GameManager::canStart.In(theirs));
}

}  // namespace
