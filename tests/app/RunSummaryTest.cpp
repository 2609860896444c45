// The summary line of a run: what it reports is what was played.

#include <gtest/gtest.h>

#include "app/RunSummary.h"
#include "game/flow/SaveLoadManager.h"
#include "platform/services/PrefsStore.h"
#include "tests/app/GameOnCopiedAssets.h"

namespace {

class RunSummaryTest : public AppTesting::GameOnCopiedAssets {
  protected:
    RunSummaryTest() : GameOnCopiedAssets("pelk-summary") {}
};

TEST_F(RunSummaryTest, TheLineNamesTheLevelPlayedWhateverTheStoreSaysLater) {
    Pelk::Prefs::SetInt(SaveLoadManager::KEY_LEVEL, 1);
    engine.LoadSceneNow("Game");
    RunSummary summary(engine, false);
    for (int i = 0; i < 10; ++i) {
        engine.Step(1.0f / 60.0f);
        summary.AfterFrame();
    }
    ASSERT_EQ(summary.Line().rfind("level=2 ", 0), 0u) << summary.Line();
    // Another copy of the game on the same store wins its level meanwhile.
    Pelk::Prefs::SetInt(SaveLoadManager::KEY_LEVEL, 2);
    engine.Step(1.0f / 60.0f);
    summary.AfterFrame();
    EXPECT_EQ(summary.Line().rfind("level=2 ", 0), 0u) << summary.Line();
}

}  // namespace
