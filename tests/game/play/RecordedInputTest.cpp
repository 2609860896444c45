// Every level ships a recorded input (tap play, a drag to aim, a hold) that wins it; a plain hold
// wins the first level.

#include <string>

#include "game/flow/SaveLoadManager.h"
#include "tests/game/play/PlayFixture.h"

using PlayTesting::PlayTest;

class RecordedInputTest : public PlayTest {
  protected:
    void StartAtLevel(int shown) {
        for (int i = 1; i < shown; ++i) SaveLoadManager::IncreaseLevel();
        LoadGame();
    }
    /// Plays until the outcome is decided and shown, or 30 s of game time.
    GameStatus Play() {
        RunUntil([] { return CurrentGameStatus().finished; }, 30.0f);
        return CurrentGameStatus();
    }
};

struct LevelCase {
    int level;
    /// Characters in its row.
    int row;
};

class EachLevelTest : public RecordedInputTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EachLevelTest, ItsRecordedInputWinsIt) {
    const LevelCase c = GetParam();
    StartAtLevel(c.level);
    PlayInput("level" + std::to_string(c.level));
    GameStatus s = Play();
    EXPECT_EQ(s.level, std::to_string(c.level));
    EXPECT_EQ(s.result, "success");
    EXPECT_EQ(level().charCount, c.row);
    EXPECT_EQ(static_cast<int>(ui().lsChar.size()), c.row) << "every character reaches the finish";
    // Every character passes at least one gate on the way.
    EXPECT_GT(std::stoi(s.score), c.row);
}

INSTANTIATE_TEST_SUITE_P(Levels, EachLevelTest,
                         ::testing::Values(LevelCase{1, 3}, LevelCase{2, 5}, LevelCase{3, 6}, LevelCase{4, 8},
                                           LevelCase{5, 12}, LevelCase{6, 7}, LevelCase{7, 8},
                                           LevelCase{8, 9}, LevelCase{9, 10}, LevelCase{10, 12}),
                         [](const auto& test) { return "Level" + std::to_string(test.param.level); });

TEST_F(RecordedInputTest, PlainHoldWinsTheFirstLevel) {
    StartAtLevel(1);
    StartAutoplay(engine);
    GameStatus s = Play();
    EXPECT_EQ(s.level, "1");
    EXPECT_EQ(s.result, "success");
    EXPECT_EQ(s.score, "18");
}

TEST_F(RecordedInputTest, PlainHoldMissesALevelThatNeedsAim) {
    StartAtLevel(3);
    StartAutoplay(engine);
    EXPECT_EQ(Play().result, "fail");
}

class AimedLevelTest : public RecordedInputTest, public ::testing::WithParamInterface<int> {};

// The later levels put the finish to one side, far, or behind a low back wall: each needs a drag.
TEST_P(AimedLevelTest, PlainHoldMissesIt) {
    StartAtLevel(GetParam());
    StartAutoplay(engine);
    GameStatus s = Play();
    EXPECT_EQ(s.level, std::to_string(GetParam()));
    EXPECT_EQ(s.result, "fail");
}

INSTANTIATE_TEST_SUITE_P(Levels, AimedLevelTest, ::testing::Values(6, 7, 8, 9, 10),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });
