/*
 * Drives a level from load to reload on a headless engine and checks the saved level number, the
 * run flags, the visible panel and the analytics reports at each stage. A test stores a level
 * number, loads a scene, starts play through the UI, ends the level through GameManager and asks
 * the UI to reload. The number must be stored before the load, because the load picks the level
 * from it. Run flags, preferences and reports outlive a scene load, so tests that loop over cases
 * reset the flags or count reports from a baseline. The remaining tests cover scene validation and
 * the row of waiting characters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/launch/CharController.h"
#include "game/launch/TouchHandler.h"
#include "game/screens/UIManager.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/services/PrefsStore.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/support/ScratchDir.h"

using Pelk::Prefs;
using Pelk::Vector3;

namespace {

// Shortcuts that look up the current singletons on every call, so they follow a scene reload where
// a stored reference would still point at the previous scene's objects.
class GameFlow : public FlowTesting::FlowTest {
  protected:
    // Dereferences GetLevel(), so it needs a scene that created a level; the test without levels
    // compares the pointer itself.
    Level& level() { return *LevelHandler::I->GetLevel(); }
    UIManager& ui() { return *UIManager::I; }
    Pelk::UiGroup* panel() { return ui().GetActivePanel(); }
    int started() { return Count("level_started"); }
    // Counts over all reports the engine has gathered so far, not just those since the last load.
    int Count(const std::string& event) {
        int n = 0;
        for (auto& r : reports()) n += r.event == event;
        return n;
    }
};

// The list holds five templates, and the remainder is brought into 0 to 4 even for negative
// numbers: 7 gives 2, and -3 gives -3 + 5 = 2.
TEST_F(GameFlow, TheSavedLevelPicksTheTemplateModuloTheList) {
    struct Case {
        int saved;
        const char* created;
    };
    // A damaged negative entry in the store still picks a level of the list.
    for (Case c : {Case{0, "Level 0"}, Case{4, "Level 4"}, Case{5, "Level 0"}, Case{-3, "Level 2"},
                   Case{7, "Level 2"}}) {
        Prefs::SetInt("levels", c.saved);
        // Cleared by hand because the previous case left the game armed; otherwise the canStart
        // check below could pass without this load having armed anything.
        GameManager::canStart = false;
        GameManager::isRunning = false;
        Load("Game");
        // The digit at index 6 of the expected name also gives the expected z below: "Level 4"
        // stands at 40.
        EXPECT_EQ(level().object().name, c.created) << c.saved;
        EXPECT_EQ(level().transform().parent()->object().name, "Levels");
        // The copy keeps the template's own placement, under the pool.
        EXPECT_EQ(level().transform().localPosition(), Vector3(0, 0, 10.0f * (c.created[6] - '0')));
        EXPECT_TRUE(GameManager::canStart);
        EXPECT_FALSE(GameManager::isRunning);
    }
    // The last case saved 7, so the report says 8: it carries the saved number plus one, not the
    // index of the template in use. A single report also shows that the five loads sent none.
    ui().StartGame();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].event, "level_started");
    EXPECT_EQ(reports()[0].level, "8");
}

// With five templates, 0 and 6 would otherwise pick Level 0 and Level 1.
TEST_F(GameFlow, ASetTestLevelIsCreatedWhateverTheSavedLevel) {
    for (int saved : {0, 6}) {
        Prefs::SetInt("levels", saved);
        Load("TestLevel");
        EXPECT_EQ(level().object().name, "Level 3");
    }
}

TEST_F(GameFlow, WithoutLevelsNothingIsCreatedAndStartDoesNothing) {
    Load("NoLevels");
    EXPECT_EQ(LevelHandler::I->GetLevel(), nullptr);
    EXPECT_FALSE(GameManager::canStart);
    // Touch input and the main menu come up all the same.
    EXPECT_EQ(panel(), ui().GetPanel().mainMenu.Get());
    ui().StartGame();
    EXPECT_FALSE(GameManager::isRunning);
    EXPECT_EQ(started(), 0);
    EXPECT_EQ(panel(), ui().GetPanel().mainMenu.Get());
}

TEST_F(GameFlow, StartRunsOnceFromArmed) {
    Load("Game");
    // Selects a character first, so that the null check after the start proves StartGame cleared
    // it.
    TouchHandler::I->currentChar = level().lsChars[0].Get();
    ui().StartGame();
    EXPECT_TRUE(GameManager::isRunning);
    EXPECT_FALSE(GameManager::canStart);
    EXPECT_EQ(panel(), ui().GetPanel().gameIn.Get());
    EXPECT_EQ(TouchHandler::I->currentChar.Get(), nullptr);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].level, "1");

    // The first start disarmed the game, so this second call must leave the count at one.
    ui().StartGame();
    EXPECT_EQ(started(), 1);
}

TEST_F(GameFlow, TheFirstEndOfALevelDecidesIt) {
    Load("Game");
    ui().StartGame();
    GameManager::OnLevelFailed();
    EXPECT_FALSE(GameManager::isRunning);
    EXPECT_FALSE(GameManager::canStart);
    EXPECT_EQ(panel(), ui().GetPanel().fail.Get());
    // A completion still scheduled from the release does not turn the failure into a success.
    GameManager::OnLevelCompleted();
    EXPECT_EQ(panel(), ui().GetPanel().fail.Get());
    // Nor can the ended level start again before the reload.
    ui().StartGame();
    EXPECT_FALSE(GameManager::isRunning);
    EXPECT_EQ(started(), 1);

    // A fresh load arms the game again, and the same rule is checked in the opposite order:
    // success first, then a late failure.
    Load("Game");
    ui().StartGame();
    GameManager::OnLevelCompleted();
    EXPECT_EQ(panel(), ui().GetPanel().success.Get());
    GameManager::OnLevelFailed();
    EXPECT_EQ(panel(), ui().GetPanel().success.Get());
    EXPECT_FALSE(GameManager::isRunning);
}

TEST_F(GameFlow, ReloadReportsTheOutcomeAdvancesOnSuccessAndLoadsTheGameAgain) {
    struct Case {
        bool success;
        int savedAfter;
        const char* createdAfter;
        const char* textAfter;
    };
    // Saved level 3 is reported as "4". Success stores 4 and shows "LEVEL 5"; failure keeps 3 and
    // shows "LEVEL 4".
    for (Case c : {Case{true, 4, "Level 4", "LEVEL 5"}, Case{false, 3, "Level 3", "LEVEL 4"}}) {
        Prefs::SetInt("levels", 3);
        GameManager::canStart = false;
        GameManager::isRunning = false;
        Load("Game");
        // Baseline for this case. The start's report lands at this index, so a won level's coins
        // are at before + 1 and the level's end comes last.
        std::size_t before = reports().size();
        ui().StartGame();
        c.success ? GameManager::OnLevelCompleted() : GameManager::OnLevelFailed();
        ui().ReloadScene(c.success);
        // A won level's coins are an event of their own, before the level's end.
        ASSERT_EQ(reports().size(), before + (c.success ? 3 : 2));
        if (c.success) {
            const Pelk::AnalyticsReport& coins = reports()[before + 1];
            EXPECT_EQ(coins.event, "coins_earned");
            EXPECT_EQ(std::get<std::int64_t>(coins.properties.at("coins")), ui().Score());
            EXPECT_EQ(std::get<std::string>(coins.properties.at("level")), "4");
        }
        const Pelk::AnalyticsReport& finished = reports().back();
        EXPECT_EQ(finished.event, "level_finished");
        EXPECT_EQ(finished.completed, c.success);
        // The report's own score field stays 0 even for a won level; the outcome pair checked
        // below holds the real one.
        EXPECT_EQ(finished.score, 0.0f);
        EXPECT_EQ(finished.level, "4");
        EXPECT_TRUE(finished.properties.empty());
        // The real score and outcome go in the envelope.
        ASSERT_TRUE(finished.outcome);
        EXPECT_EQ(finished.outcome->first, ui().Score());
        EXPECT_EQ(finished.outcome->second, c.success ? "completed" : "failed");
        EXPECT_EQ(SaveLoadManager::GetLevel(), c.savedAfter);

        // The load happens at the end of the frame; the new scene's components start in the next.
        Frames(2);
        EXPECT_EQ(level().object().name, c.createdAfter);
        EXPECT_EQ(ui().GetTexts().level->text, c.textAfter);
        EXPECT_TRUE(GameManager::canStart);
        EXPECT_FALSE(GameManager::isRunning);
    }
}

TEST_F(GameFlow, AtThe32BitLimitTheShownAndReportedLevelWraps) {
    struct Case {
        int saved;
        const char* shown;
        const char* reported;
        const char* statusAfterReload;
    };
    // Shown and reported levels are the saved number plus one, wrapping at 32 bits. Saving
    // 2147483647 shows -2147483648; winning stores that wrapped number, and the status after the
    // reload adds one again, giving -2147483647.
    const Case cases[] = {
        {2147483646, "LEVEL 2147483647", "2147483647", "-2147483648"},
        {2147483647, "LEVEL -2147483648", "-2147483648", "-2147483647"},
        {-1, "LEVEL 0", "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Prefs::SetInt("levels", c.saved);
        GameManager::canStart = false;
        GameManager::isRunning = false;
        Load("Game");
        EXPECT_EQ(ui().GetTexts().level->text, c.shown);
        EXPECT_EQ(CurrentGameStatus().level, c.reported);
        ui().StartGame();
        EXPECT_EQ(reports().back().level, c.reported);
        GameManager::OnLevelCompleted();
        ui().ReloadScene(true);
        EXPECT_EQ(reports().back().level, c.reported);
        Frames(2);
        EXPECT_EQ(CurrentGameStatus().level, c.statusAfterReload);
    }
}

TEST_F(GameFlow, AGameSceneWithoutAnActivePlayerComponentIsALoadError) {
    struct Case {
        const char* what;
        const char* objects;
        bool loads;
    };
    // In the second case the component's own object is not marked inactive, but its parent is, and
    // that is enough for it not to count.
    const Case cases[] = {
        {"none", R"([{"name": "Launcher"}])", false},
        {"on a hidden object", R"([{"name": "Launcher", "active": false,
             "children": [{"name": "Arm", "components": [{"type": "PlayerController"}]}]}])",
         false},
        {"present", R"([{"name": "Launcher", "components": [{"type": "PlayerController"}]}])", true},
    };
    const Pelk::Testing::ScratchDir scratch("pelk-player-scene");
    const std::filesystem::path dir = scratch.path();
    std::filesystem::create_directories(dir / "scenes");
    Pelk::EngineOptions o = Options();
    o.assetsDir = dir.string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the engine reads it.
        std::ofstream(dir / "scenes" / "Game.json") << R"({"objects": )" << c.objects << "}";
        // A new engine per case reads the file just written. The component types were already
        // registered by the fixture's constructor, through a call that is not tied to an engine.
        Pelk::Engine fresh(o);
        if (c.loads) {
            EXPECT_NO_THROW(fresh.LoadSceneNow("Game"));
            continue;
        }
        // Caught by hand rather than with EXPECT_THROW because the exact message, with its file
        // and JSON path, is part of what is checked.
        try {
            fresh.LoadSceneNow("Game");
            ADD_FAILURE() << "loaded a Game scene without a player component";
        } catch (const Pelk::AssetError& e) {
            EXPECT_STREQ(e.what(),
                         "assets/scenes/Game.json: /objects: no active object has a PlayerController, "
                         "which this scene needs");
        }
    }
    std::filesystem::remove_all(dir);
}

TEST_F(GameFlow, TheRowRunsFromTheStartTowardsMinusXInStepsOfTwo) {
    Load("Game");
    Level& row = level();
    Vector3 start = row.startPos->position();
    ASSERT_EQ(row.lsChars.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        CharController& c = *row.lsChars[i];
        EXPECT_EQ(c.transform().parent(), &row.transform());
        Vector3 at = c.transform().position();
        // World x runs 5, 3, 1 for the three characters, while y and z stay those of the start
        // position.
        EXPECT_FLOAT_EQ(at.x, 5.0f - 2.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(at.y, start.y);
        EXPECT_FLOAT_EQ(at.z, start.z);
    }
}

TEST_F(GameFlow, PresentingTheNextCharacterPopsItInAtTheSelectPosition) {
    Load("Game");
    Level& row = level();
    CharController& first = *row.lsChars[0];
    row.CharSelect();
    EXPECT_EQ(TouchHandler::I->currentChar.Get(), &first);
    EXPECT_EQ(first.transform().position(), row.selectCharPos->position());
    // The scale drops to zero within the call itself, before any frame runs.
    EXPECT_EQ(first.transform().localScale(), Vector3::zero());
    RunFor(0.25f);
    // In-bounce stays near zero for a long while, then springs to full size.
    EXPECT_LT(first.transform().localScale().x, 0.5f);
    // Two waits of 0.25 s are 32 frames of 1/64 s, so the half-second tween has ended exactly and
    // full size can be compared without a tolerance.
    RunFor(0.25f);
    EXPECT_EQ(first.transform().localScale(), Vector3::one());
    // Presenting a character does not take it out of the row.
    EXPECT_EQ(row.lsChars.size(), 3u);
}

TEST_F(GameFlow, AnEmptyRowPresentsNothing) {
    Load("Game");
    // A second level added beside the loaded one, with nothing configured, so its row stays empty
    // after its first frame.
    Level& empty = engine.activeScene().CreateObject("Empty level").AddComponent<Level>();
    Frames(1);
    EXPECT_TRUE(empty.lsChars.empty());
    empty.CharSelect();
    EXPECT_EQ(TouchHandler::I->currentChar.Get(), nullptr);
}

}  // namespace
