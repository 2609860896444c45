// The pause panel of a running level and the settings panel of the main menu, in the real game
// scene: what stops, what runs on, and which presses get through.

#include <stdexcept>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/SaveLoadManager.h"
#include "game/screens/SettingsPanel.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Time.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiText.h"
#include "tests/game/play/PlayFixture.h"

using namespace Pelk;

namespace {

// Drives the panel the way a player would, by presses and keys, and then reads the panel, the
// clock and the level's counts. `panel()` looks `SettingsPanel::I` up on each call, so a test that
// restarts the level doesn't hold on to an earlier panel.
class SettingsPanelTest : public PlayTesting::PlayTest {
  protected:
    SettingsPanel& panel() { return *SettingsPanel::I; }
    UiButton& Button(const std::string& name) { return ButtonNamed(name); }
    /// A level under way, its in-game panel faded in.
    void Start() {
        StartLevel();
        ASSERT_TRUE(GameManager::isRunning);
    }
    // Press and release go in before separate frames, so the game sees the key down for one whole
    // frame. The event is reused with just its kind changed, which keeps the key code the same for
    // both.
    void Key(int code) {
        InputEvent e;
        e.kind = InputEvent::Kind::KeyDown;
        e.key = code;
        engine.input().Push(e);
        e.kind = InputEvent::Kind::KeyUp;
        Frames(1);
        engine.input().Push(e);
        Frames(1);
    }
    /// Holds the screen's middle, away from every control, for `seconds`.
    void Hold(float seconds) {
        const Vector2 middle{engine.screenWidth() * 0.5f, engine.screenHeight() * 0.45f};
        Down(middle);
        RunFor(seconds);
        Up(middle);
    }
    // Launches make this count fall. The tests subtract it from the count at the start, and as it
    // is unsigned, a row that grew would wrap to a huge number and fail the upper bound.
    std::size_t Waiting() { return level().lsChars.size(); }
};

TEST_F(SettingsPanelTest, PauseStopsGameTimeAndThePressesThatWouldLaunch) {
    Start();
    const std::size_t row = Waiting();
    Tap(Button("Pause Button"));
    ASSERT_TRUE(panel().paused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const double before = engine.time();
    // Longer than the 1.2 s hold that does launch after resuming, so a row left unchanged can't be
    // put down to too short a press.
    Hold(1.5f);
    EXPECT_EQ(engine.time(), before) << "game time stands still under the panel";
    EXPECT_EQ(Waiting(), row) << "a press while paused throws nothing";
    EXPECT_EQ(panel().group->alpha, 1.0f) << "the card fades in on real time";
    EXPECT_EQ(panel().title->text, "PAUSED");

    Tap(Button("Resume Button"));
    EXPECT_FALSE(panel().paused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // `paused()` and the time scale change at once on Resume, while the card still needs a moment
    // to fade out.
    RunFor(0.3f);
    EXPECT_EQ(panel().group->alpha, 0.0f);
    Hold(1.2f);
    EXPECT_LT(Waiting(), row) << "after resuming, a hold launches again";
    EXPECT_GT(engine.time(), before);
}

TEST_F(SettingsPanelTest, PausingMidHoldEndsTheHoldAndTheBurst) {
    Start();
    const std::size_t row = Waiting();
    const Vector2 middle{engine.screenWidth() * 0.5f, engine.screenHeight() * 0.45f};
    Down(middle);
    RunFor(0.7f);
    const std::size_t thrown = row - Waiting();
    ASSERT_GE(thrown, 1u);
    // The pause comes with the finger still down and the release arrives under the panel, so the
    // level can't count on seeing that release while it runs.
    Key(Keys::Escape);
    ASSERT_TRUE(panel().paused());
    Up(middle);
    Key(Keys::Escape);
    ASSERT_FALSE(panel().paused());
    RunFor(2.0f);
    // One more launch is allowed, as it may fall in the frames between the count and the pause.
    // With 3 thrown by 0.7 s, 4 pass and 5 fail, though the 2 s wait leaves time for many more.
    EXPECT_LE(row - Waiting(), thrown + 1) << "no burst runs on after the hold was cut by the pause";
}

TEST_F(SettingsPanelTest, EscapeOpensAndClosesThePausePanelAndRestartPlaysTheLevelAgain) {
    // A level other than the first, so that both a restart counted as a win and one that lost the
    // progress would show in `GetLevel()` below.
    Prefs::SetInt(SaveLoadManager::KEY_LEVEL, 3);
    Start();
    Key(Keys::Escape);
    EXPECT_TRUE(panel().paused());
    EXPECT_TRUE(panel().shown());
    Key(Keys::Escape);
    EXPECT_FALSE(panel().paused());
    EXPECT_EQ(Time::timeScale(), 1.0f);

    Key(Keys::Escape);
    // Lets the card fade in before its button is tapped.
    RunFor(0.3f);
    Tap(Button("Restart Button"));
    Frames(2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(GameManager::isRunning);
    EXPECT_TRUE(GameManager::canStart) << "the level built again waits on the menu";
    EXPECT_EQ(SaveLoadManager::GetLevel(), 3) << "a restart does not count as a win";
    EXPECT_FALSE(SettingsPanel::IsPaused());
    RunFor(0.5f);
    Tap(*ui().GetButtons().play);
    RunFor(0.2f);
    EXPECT_TRUE(GameManager::isRunning);
}

TEST_F(SettingsPanelTest, TheMenusSettingsFlipTheSwitchesAndNeverPause) {
    OpenMenu();
    Key(Keys::Escape);
    EXPECT_FALSE(panel().shown()) << "nothing to pause on the menu";
    Tap(Button("Settings Button"));
    RunFor(0.3f);
    ASSERT_TRUE(panel().shown());
    EXPECT_FALSE(panel().paused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(panel().title->text, "SETTINGS");
    EXPECT_FALSE(panel().pauseButtons->activeSelf());

    // `stored` is called again after each tap, so the check reads the setting itself and not a
    // copy taken earlier.
    struct Case {
        const char* button;
        bool (*stored)();
        const char* on;
    };
    for (Case c : {Case{"Sound Switch", SaveLoadManager::HasSound, "Sound Switch On"},
                   Case{"Vibration Switch", SaveLoadManager::HasVibration, "Vibration Switch On"},
                   Case{"Shake Switch", SaveLoadManager::HasShake, "Shake Switch On"}}) {
        SCOPED_TRACE(c.button);
        // The switches are expected to start on. Two taps then bring each one back to where it
        // was, so no case depends on the one before it.
        ASSERT_TRUE(c.stored());
        Tap(Button(c.button));
        EXPECT_FALSE(c.stored());
        const SceneObject& row = Button(c.button).object();
        EXPECT_FALSE(row.transform().Find(c.on)->object().activeSelf());
        Tap(Button(c.button));
        EXPECT_TRUE(c.stored());
        EXPECT_TRUE(row.transform().Find(c.on)->object().activeSelf());
    }

    Key(Keys::Escape);
    EXPECT_FALSE(panel().shown());
    RunFor(0.3f);
    // Checks that the faded card no longer catches presses meant for the menu beneath it.
    Tap(*ui().GetButtons().play);
    RunFor(0.2f);
    EXPECT_TRUE(GameManager::isRunning) << "the closed card lets the menu's presses through";
}

}  // namespace
