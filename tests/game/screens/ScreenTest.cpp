/*
 * Drives the real game scene one frame at a time and checks the screen layer: panel fades, texts,
 * icons, the count-up of the score and the actions that controls call by name. Tests set the saved
 * values first, load the scene, call the UI manager or a game event, then step frames and read the
 * result. A frame is 1/64 s, and the load itself takes one, so most checks sit on the last frame
 * before a change and the first one after it. Saved values, the list of finished characters and
 * the running tasks are the state that the steps share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/flow/Vibrator.h"
#include "game/launch/CharController.h"
#include "game/screens/UIManager.h"
#include "platform/core/FrameTask.h"
#include "platform/core/SceneObject.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/UiActions.h"
#include "tests/game/flow/FlowFixture.h"

using Pelk::Prefs;
using Pelk::UiGroup;

namespace {

class Screen : public FlowTesting::FlowTest {
  protected:
    // The helpers look the instance up on each call, so they stay right when a test loads the
    // scene again. A reference taken from them should not be kept across a load.
    UIManager& ui() { return *UIManager::I; }
    UIManager::Panels& panels() { return ui().GetPanel(); }
    const UIManager::Texts& texts() { return ui().GetTexts(); }
    Level& level() { return *LevelHandler::I->GetLevel(); }
    /// Loads the scene and lets the main menu finish fading in.
    void Menu(int savedLevel = 1) {
        // The level is stored before the load because the scene reads it as it starts. The 13
        // frames after it make 14 with the load's own, about 0.22 s, just past the fade of 0.2 s.
        Prefs::SetInt("levels", savedLevel);
        Load("Game");
        Frames(13);
    }
    // Both flags must be on. Alpha is left out, as the tests check it separately.
    static bool TakesInput(const UiGroup& g) { return g.interactable && g.blocksRaycasts; }
};

TEST_F(Screen, TheFirstPanelFadesInAloneAndTakesInputAtItsEnd) {
    Load("Game");
    UiGroup& menu = *panels().mainMenu;
    EXPECT_EQ(ui().GetActivePanel(), &menu);
    EXPECT_GT(menu.alpha, 0.0f);
    EXPECT_LT(menu.alpha, 1.0f);
    Frames(11);  // 0.1875 s
    EXPECT_LT(menu.alpha, 1.0f);
    EXPECT_FALSE(TakesInput(menu));
    Frames(1);  // 0.203 s
    EXPECT_EQ(menu.alpha, 1.0f);
    EXPECT_TRUE(TakesInput(menu));
    EXPECT_EQ(panels().gameIn->alpha, 0.0f);
}

TEST_F(Screen, AChangeOfPanelFadesTheOldOutAtOnceAndTheNewInAfterIt) {
    Menu();
    UiGroup& menu = *panels().mainMenu;
    UiGroup& game = *panels().gameIn;
    ui().StartGame();
    EXPECT_EQ(ui().GetActivePanel(), &game);
    EXPECT_FALSE(TakesInput(menu));
    // The two fades run in turn, not crossed: the old panel takes frames 1 to 13, and the new one
    // ends by frame 28.
    EXPECT_EQ(game.alpha, 0.0f);
    Frames(13);
    EXPECT_EQ(menu.alpha, 0.0f);
    EXPECT_LT(game.alpha, 0.1f);
    Frames(12);  // 0.39 s
    EXPECT_FALSE(TakesInput(game));
    Frames(3);  // 0.4375 s
    EXPECT_EQ(game.alpha, 1.0f);
    EXPECT_TRUE(TakesInput(game));
}

TEST_F(Screen, FadingToTheActivePanelTakesItOutAndBackIn) {
    Menu();
    UiGroup& menu = *panels().mainMenu;
    // The menu is already the active panel here, so one panel goes through both halves of the
    // change: at 0 after 13 frames and full again after 28.
    ui().Initialize(true);
    EXPECT_FALSE(TakesInput(menu));
    Frames(13);
    EXPECT_EQ(menu.alpha, 0.0f);
    EXPECT_FALSE(TakesInput(menu));
    Frames(15);
    EXPECT_EQ(menu.alpha, 1.0f);
    EXPECT_TRUE(TakesInput(menu));
}

TEST_F(Screen, InitializeShowsEitherThePlayButtonOrTheTapHint) {
    Menu();
    for (bool buttons : {false, true}) {
        ui().Initialize(buttons);
        EXPECT_EQ(ui().GetButtons().play->object().activeSelf(), buttons);
        EXPECT_EQ(ui().GetImages().taptoStart->object().activeSelf(), !buttons);
    }
}

TEST_F(Screen, TheLevelTextShowsTheSavedLevelPlusOne) {
    for (auto [saved, text] : {std::pair{0, "LEVEL 1"}, std::pair{41, "LEVEL 42"}}) {
        Prefs::SetInt("levels", saved);
        Load("Game");
        EXPECT_EQ(texts().level->text, text);
    }
}

TEST_F(Screen, TheTutorialPulsesOnTheFirstLevelOnlyAndHidesAfterThreeSeconds) {
    Menu(1);
    ui().StartGame();
    Frames(64);
    EXPECT_FALSE(texts().tutorial->object().activeSelf());

    // Both flags are static, and the first game was started but never won or lost, so they are put
    // back by hand before the second start.
    GameManager::canStart = false;
    GameManager::isRunning = false;
    Menu(0);
    Pelk::UiText& tutorial = *texts().tutorial;
    ui().StartGame();
    EXPECT_TRUE(tutorial.object().activeSelf());
    float largest = 0.0f;
    // The peak is sampled on every frame, since a single reading could fall anywhere in the pulse.
    for (int i = 0; i < 39; ++i) {  // one cycle of the pulse, 0.6 s
        Frames(1);
        largest = std::max(largest, tutorial.transform().localScale().x);
    }
    EXPECT_GT(largest, 1.1f);
    Frames(152);  // 2.98 s
    EXPECT_TRUE(tutorial.object().activeSelf());
    // 39 + 152 + 2 frames make 193, or 3.02 s, the first check past the three seconds.
    Frames(2);
    EXPECT_FALSE(tutorial.object().activeSelf());
}

TEST_F(Screen, TheVibrationIconsShowTheSwitchInTheirAlphaOnly) {
    Prefs::SetInt("vibrator", 0);
    Load("Game");
    const auto& icons = ui().GetImages().vibrations;
    ASSERT_EQ(icons.size(), 2u);
    auto expect = [&](float alpha) {
        EXPECT_EQ(icons[0]->color, Pelk::Color(0.2f, 0.4f, 0.6f, alpha));
        EXPECT_EQ(icons[1]->color, Pelk::Color(0.9f, 0.8f, 0.7f, alpha));
    };
    expect(0.1f);
    ui().ChangeHapticStatus();
    EXPECT_TRUE(SaveLoadManager::HasVibration());
    expect(1.0f);
    ui().ChangeHapticStatus();
    expect(0.1f);
    // The haptics wrapper goes through the same store and refreshes the icons too.
    Vibrator::EnableVibration(true);
    expect(1.0f);
}

TEST_F(Screen, OnlyTheHighlightOfTheGivenAreaShows) {
    Menu();
    const auto& highlights = ui().GetImages().joystickHighlights;
    // -1 and 4 lie outside the four areas 0 to 3, so they must leave every highlight off,
    // including the one shown by the call before.
    for (int area : {2, 0, 3, -1, 4}) {
        ui().ShowJoystickHighlights(area);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(highlights[static_cast<std::size_t>(k)]->object().activeSelf(), k == area) << area;
    }
}

TEST_F(Screen, TheFinishListCheckFindsACharacterAlreadyListed) {
    Menu();
    CharController& first = *level().lsChars[0];
    CharController& second = *level().lsChars[1];
    // Despite its name the call adds nothing: it returns true for a character not yet listed, and
    // the test has to push it itself. The size of 1 at the end confirms this.
    EXPECT_TRUE(ui().FindAndAddList(&first));
    ui().lsChar.push_back(&first);
    EXPECT_FALSE(ui().FindAndAddList(&first));
    EXPECT_TRUE(ui().FindAndAddList(&second));
    EXPECT_EQ(ui().lsChar.size(), 1u);
}

TEST_F(Screen, TheScoreCountsUpToTheSumOfTheFinishedCounters) {
    Menu();
    ui().StartGame();
    for (int i = 0; i < 3; ++i) ui().lsChar.push_back(level().lsChars[static_cast<std::size_t>(i)]);
    log().Clear();
    GameManager::OnLevelCompleted();
    EXPECT_EQ(log().Count("0.5"), 2);  // this scene has no prize track: a second count runs beside
    const Pelk::UiText& score = *texts().score;
    // Three counters of 1 share 1.5 s, so a step lasts 0.5 s or 32 frames: the text changes on
    // frames 32, 64 and 96 and not one frame sooner.
    for (auto [frames, shown] : {std::pair{31, "0"}, {1, "1"}, {31, "1"}, {1, "2"}, {32, "3"}}) {
        Frames(frames);
        EXPECT_EQ(score.text, shown);
    }
    // The tasks outlive the total by 0.1 s: 96 + 6 frames is still short of 1.6 s, and the next
    // frame passes it.
    Frames(6);  // 1.59 s
    EXPECT_EQ(engine.tasks().count(), 2u);
    Frames(1);
    EXPECT_EQ(engine.tasks().count(), 0u);
    EXPECT_EQ(ui().GetActivePanel(), panels().success.Get());
    EXPECT_TRUE(ui().GetButtons().nextLevel->object().activeSelf());
}

TEST_F(Screen, TheTotalShowsScoreSecondAfterTheStartWhateverTheStepLength) {
    // scoreSecond is 1.5 s, 96 frames: steps of whole frames, of 19.2 frames, and shorter than one.
    struct Case {
        std::vector<int> years;
        int total, atHalfTime;
    };
    // Half time is frame 48, and the shown value is rounded down: for a total of 5, 48 / 19.2 =
    // 2.5 steps show 2. For 10000, about 104 steps fall in each frame, so the count has to catch
    // up on several at once.
    const Case cases[] = {
        {{1, 1, 1}, 3, 1}, {{3, 1, 1}, 5, 2}, {{40, 50, 10}, 100, 50}, {{9000, 0, 1000}, 10000, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        Menu();
        ui().StartGame();
        for (std::size_t k = 0; k < c.years.size(); ++k) {
            CharController& ch = *level().lsChars[k];
            ch.year = c.years[k];
            ui().lsChar.push_back(&ch);
        }
        GameManager::OnLevelCompleted();
        const Pelk::UiText& score = *texts().score;
        Frames(48);
        EXPECT_EQ(score.text, std::to_string(c.atHalfTime));
        // Frame 95 must still be short of the total, even with steps far shorter than a frame:
        // 10000 has reached only about 9895.
        Frames(47);
        EXPECT_NE(score.text, std::to_string(c.total));
        Frames(1);
        EXPECT_EQ(score.text, std::to_string(c.total));
        Frames(7);  // 0.1 s after the total
        EXPECT_EQ(engine.tasks().count(), 0u);
    }
}

TEST_F(Screen, ACharacterLandingAfterTheWinIsCountedAndTheFinishIsReported) {
    // It lands while the count-up steps (0.5 s in), or once the count has ended (2 s in).
    for (int landsAt : {30, 120}) {
        SCOPED_TRACE(landsAt);
        Menu();
        ui().StartGame();
        CharController& first = *level().lsChars[0];
        CharController& late = *level().lsChars[1];
        first.year = 3;
        late.year = 4;
        ASSERT_TRUE(ui().AddFinished(first));
        const int coins = SaveLoadManager::GetCoin();
        GameManager::OnLevelCompleted();
        // The coins are paid at the win itself, before the count-up runs: 3 at once, then 4 more
        // when the late character is added.
        EXPECT_EQ(SaveLoadManager::GetCoin(), coins + 3);
        Frames(landsAt);
        ASSERT_TRUE(ui().AddFinished(late));
        EXPECT_FALSE(ui().AddFinished(late));
        EXPECT_EQ(SaveLoadManager::GetCoin(), coins + 7) << "the late counter joins the coins once";
        // The limit of 600 frames, over 9 s, makes a finish that is never reported fail the check
        // below instead of looping forever.
        for (int k = 0; k < 600 && !CurrentGameStatus().finished; ++k) Frames(1);
        GameStatus s = CurrentGameStatus();
        EXPECT_TRUE(s.finished);
        EXPECT_EQ(s.result, "success");
        EXPECT_EQ(s.score, "7");
        EXPECT_EQ(texts().score->text, "7");
        Frames(7);
        EXPECT_EQ(engine.tasks().count(), 0u);
    }
}

TEST_F(Screen, ASumOfCountersPastThe32BitLimitWrapsAndCountsNothing) {
    Menu();
    ui().StartGame();
    for (int year : {2147483647, 1}) {
        // The list's size serves as the index of the next character: 0 on the first pass, 1 after
        // the push.
        CharController& ch = *level().lsChars[ui().lsChar.size()];
        ch.year = year;
        ui().lsChar.push_back(&ch);
    }
    GameManager::OnLevelCompleted();
    // 2147483647 + 1 wraps to the lowest 32-bit value. The status gives that sum straight away,
    // while a negative total leaves the count no steps, so the text stays at 0.
    EXPECT_EQ(CurrentGameStatus().score, "-2147483648");
    Frames(7);
    EXPECT_EQ(texts().score->text, "0");
    EXPECT_EQ(engine.tasks().count(), 0u);
}

TEST_F(Screen, WithNobodyAtTheFinishTheScoreStaysAndTheCountEnds) {
    Menu();
    ui().StartGame();
    log().Clear();
    GameManager::OnLevelCompleted();
    // With an empty list the sum is 0, and the logged step length, 1.5 s divided by it, is
    // infinite. The count must still end rather than wait for such a step.
    EXPECT_TRUE(log().Contains("Infinity"));
    Frames(7);
    EXPECT_EQ(engine.tasks().count(), 0u);
    EXPECT_EQ(texts().score->text, "0");
}

TEST_F(Screen, AFailureFadesTheFailPanelIn) {
    Menu();
    ui().StartGame();
    // Lets the game panel finish fading in, so that the failure starts from a settled screen.
    Frames(28);
    GameManager::OnLevelFailed();
    EXPECT_EQ(ui().GetActivePanel(), panels().fail.Get());
    Frames(28);
    EXPECT_TRUE(TakesInput(*panels().fail));
    EXPECT_EQ(panels().gameIn->alpha, 0.0f);
}

TEST_F(Screen, ControlsReachTheScreenByOperationName) {
    Menu(2);
    auto invoke = [&](const char* method, bool arg) {
        Pelk::UiAction action;
        action.target = &ui().object();
        action.method = method;
        action.arg = arg;
        return Pelk::UiActions::Invoke(action);
    };
    EXPECT_TRUE(invoke("StartGame", false));
    EXPECT_TRUE(GameManager::isRunning);
    // A name works with or without its class in front. Nothing was stored for vibration, which
    // starts on, so one switch turns it off.
    EXPECT_TRUE(invoke("UIManager.ChangeHapticStatus", false));
    EXPECT_FALSE(SaveLoadManager::HasVibration());
    GameManager::OnLevelFailed();
    EXPECT_TRUE(invoke("ReloadScene", false));
    EXPECT_FALSE(reports().back().completed);
    // Reloading after a failure reports the level as not completed and keeps the saved level, so
    // the same one is played again.
    EXPECT_EQ(SaveLoadManager::GetLevel(), 2);
    // Only asks whether the name is registered; the action is not run.
    EXPECT_TRUE(Pelk::UiActions::Has("PrizeCanvas.ReceivePrize"));
}

}  // namespace
