// Every level ships a recorded input (tap play, a drag to aim, a hold) that wins it; a plain hold
// wins the first level and misses every level from the third on.

#include <string>
#include <vector>

#include "game/course/Breakable.h"
#include "game/course/Debris.h"
#include "game/course/MCollisionHandler.h"
#include "game/course/Rotator.h"
#include "game/flow/SaveLoadManager.h"
#include "platform/render/ParticleBurst.h"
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
    /// Crates and stacks on its course: every one breaks on the way.
    int breakables = 0;
    /// Bumpers the characters hit, with a burst each time.
    bool bumpers = false;
    bool spinners = false;
};

class EachLevelTest : public RecordedInputTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(EachLevelTest, ItsRecordedInputWinsIt) {
    const LevelCase c = GetParam();
    StartAtLevel(c.level);
    PlayInput("level" + std::to_string(c.level));
    Frames(1);
    std::vector<Pelk::ParticleBurst*> bursts;
    for (auto* rule : level().object().GetComponentsInChildren<MCollisionHandler>())
        bursts.push_back(rule->GetComponent<Pelk::ParticleBurst>());
    std::vector<Breakable*> breakables = level().object().GetComponentsInChildren<Breakable>();
    EXPECT_EQ(static_cast<int>(breakables.size()), c.breakables);
    EXPECT_EQ(!bursts.empty(), c.bumpers);
    EXPECT_EQ(level().object().GetComponentsInChildren<Rotator>().empty(), !c.spinners);
    bool burst = false;
    RunUntil(
        [&] {
            for (auto* b : bursts) burst = burst || b->isPlaying();
            return CurrentGameStatus().finished;
        },
        30.0f);
    GameStatus s = CurrentGameStatus();
    EXPECT_EQ(s.level, std::to_string(c.level));
    EXPECT_EQ(s.result, "success");
    EXPECT_EQ(level().charCount, c.row);
    EXPECT_EQ(static_cast<int>(ui().lsChar.size()), c.row) << "every character reaches the finish";
    // Every character passes at least one gate on the way.
    EXPECT_GT(std::stoi(s.score), c.row);
    for (Breakable* b : breakables) EXPECT_TRUE(b->broken()) << b->object().name;
    EXPECT_EQ(burst, c.bumpers);
    // The pieces have come to rest, and cost the physics nothing more.
    for (auto& root : engine.activeScene().roots()) {
        if (auto* pieces = root->GetComponent<Debris>()) {
            EXPECT_EQ(pieces->moving(), 0u) << root->name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, EachLevelTest,
    ::testing::Values(LevelCase{1, 3}, LevelCase{2, 5}, LevelCase{3, 6}, LevelCase{4, 6, 4}, LevelCase{5, 8},
                      LevelCase{6, 7, 0, false, true}, LevelCase{7, 11}, LevelCase{8, 8, 0, true},
                      LevelCase{9, 7}, LevelCase{10, 8}, LevelCase{11, 9}, LevelCase{12, 10, 4, false, true},
                      LevelCase{13, 10}, LevelCase{14, 11}, LevelCase{15, 12, 3, true, true},
                      LevelCase{16, 6}, LevelCase{17, 7}, LevelCase{18, 7}, LevelCase{19, 8},
                      LevelCase{20, 8}),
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

// The later levels put the finish to one side, far, behind a low back wall, past a windmill or
// beyond a trampoline off the straight line, or where a gust blows a straight throw: each needs a
// drag.
TEST_P(AimedLevelTest, PlainHoldMissesIt) {
    StartAtLevel(GetParam());
    StartAutoplay(engine);
    GameStatus s = Play();
    EXPECT_EQ(s.level, std::to_string(GetParam()));
    EXPECT_EQ(s.result, "fail");
}

INSTANTIATE_TEST_SUITE_P(Levels, AimedLevelTest, ::testing::Range(4, 31),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });
