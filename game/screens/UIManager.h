#pragma once

#include <vector>

#include "game/flow/Singleton.h"
#include "platform/core/FrameTask.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

class CharController;
class PrizeCanvas;

/// The game's screen: four panels (main menu, in-game, success, fail) changed by cross-fades, the
/// level text, the vibration icons, the joystick highlights, the first-level tutorial hint, the
/// list of characters that reached the finish and the score count-up, and the prize display on
/// the success panel.
class UIManager : public Singleton<UIManager> {
    PELK_COMPONENT(UIManager)
  public:
    struct Panels {
        Pelk::Ref<Pelk::UiGroup> mainMenu;
        Pelk::Ref<Pelk::UiGroup> gameIn;
        /// The prize canvas is placed under it.
        Pelk::Ref<Pelk::UiGroup> success;
        Pelk::Ref<Pelk::UiGroup> fail;

        void Reflect(Pelk::FieldVisitor& v) {
            v("mainMenu", mainMenu);
            v("gameIn", gameIn);
            v("success", success);
            v("fail", fail);
        }
    };
    struct Images {
        /// Tap-to-start hint on the main menu.
        Pelk::Ref<Pelk::UiImage> taptoStart;
        /// One per joystick quadrant, indexed by the area number.
        std::vector<Pelk::Ref<Pelk::UiImage>> joystickHighlights;
        /// The vibration switch's icons.
        std::vector<Pelk::Ref<Pelk::UiImage>> vibrations;

        void Reflect(Pelk::FieldVisitor& v) {
            v("taptoStart", taptoStart);
            v("joystickHighlights", joystickHighlights);
            v("vibrations", vibrations);
        }
    };
    struct Buttons {
        Pelk::Ref<Pelk::UiButton> play;
        Pelk::Ref<Pelk::UiButton> nextLevel;
        /// Replaced at start by the prize canvas's own button when a prize track is set.
        Pelk::Ref<Pelk::UiButton> getPrize;

        void Reflect(Pelk::FieldVisitor& v) {
            v("play", play);
            v("nextLevel", nextLevel);
            v("getPrize", getPrize);
        }
    };
    struct Texts {
        Pelk::Ref<Pelk::UiText> level;
        Pelk::Ref<Pelk::UiText> score;
        Pelk::Ref<Pelk::UiText> tutorial;

        void Reflect(Pelk::FieldVisitor& v) {
            v("level", level);
            v("score", score);
            v("tutorial", tutorial);
        }
    };

    /// The characters that reached the finish, each at most once, in order of arrival.
    std::vector<Pelk::Ref<CharController>> lsChar;
    /// Seconds the score count-up takes in all.
    float scoreSecond = 1.5f;

    /// Shows the play button (or, when `isButtonDerived` is false, the tap-to-start hint) and fades
    /// the main menu in.
    void Initialize(bool isButtonDerived);
    /// Asks the game flow to start play (a main-menu control).
    void StartGame();
    /// Cross-fades to the in-game panel; on the first level, pulses the tutorial hint for 3 s.
    void OnGameStarted();
    void OnFail();
    /// Starts the score count-up; with `hasPrize` the prize display brings the success panel in,
    /// otherwise it shows the next-level button and fades the success panel in.
    void OnSuccess(bool hasPrize);
    /// Hides the buttons, fades the success panel in and, 0.4 s later, fills the prize picture to
    /// `percentage`; a full prize then glows, pops and offers its receive-prize button, with the
    /// next-level button 3 s later. A partial one shows the next-level button at the fill's end.
    void OnPrizeShow(float percentage, PrizeCanvas& prizeCanvas);
    /// Asks the game flow to report the level, advance on success and reload the scene.
    void ReloadScene(bool isSuccess);
    /// Shows only the joystick highlight at index `area` (none for an index outside the list).
    void ShowJoystickHighlights(int area);
    /// Writes "LEVEL " and the shown level number.
    void UpdateTexts();
    /// Sets every vibration icon's alpha to 1.0 when the switch is on and 0.1 when it is off.
    void UpdateHapticStatus();
    /// Flips the vibration switch (a vibration control).
    void ChangeHapticStatus();
    /// Flips the sound switch (the sound control beside the vibration one).
    void ChangeSoundStatus();
    /// Flips the screen shake switch (a control of the pause and settings panels).
    void ChangeShakeStatus();
    /// The sum of the counters of the characters in the finish.
    [[nodiscard]] int Score() const;
    /// False when `_char` already is in `lsChar`; the list itself is not changed.
    [[nodiscard]] bool FindAndAddList(const CharController* _char) const;
    /// Adds a character that reached the finish to `lsChar`, once; false when it already is there.
    /// One that lands after the level was won still counts: the score count-up runs on to the new
    /// score (or shows it at once when the count has ended) and its counter joins the coins won.
    bool AddFinished(CharController& c);

    [[nodiscard]] Panels& GetPanel() { return pnl; }
    [[nodiscard]] Buttons& GetButtons() { return btn; }
    [[nodiscard]] const Images& GetImages() const { return img; }
    [[nodiscard]] const Texts& GetTexts() const { return txt; }
    /// The panel most recently asked for (it may still be fading in), or nullptr before the first.
    [[nodiscard]] Pelk::UiGroup* GetActivePanel() const { return activePanel.Get(); }

    void OnStart() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    /// `holdIn`: seconds (game time) the new panel waits, after the old one has gone, before it
    /// fades in.
    void FadeInAndOutPanels(Pelk::UiGroup& _in, float holdIn = 0.0f);
    Pelk::FrameTask ScoreCounter();
    Pelk::Tween AnimatePrize(float percentage, PrizeCanvas& prizeCanvas);
    void ShowButton(const Pelk::Ref<Pelk::UiButton>& button, bool show);

    Panels pnl;
    Images img;
    Buttons btn;
    Texts txt;
    Pelk::Ref<Pelk::UiGroup> activePanel;
    /// The value the prize fill animates.
    float fillAmount = 0.0f;
    /// The level was won: its score has gone to the coins and the count-up has been asked for.
    bool _won = false;
    /// Score count-ups still stepping.
    int _counting = 0;
};
