#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StateTable.h"
#include "platform/fwd.h"

class ConsentPanel;

/// One card for the game's switches (sound, vibration, screen shake), shown two ways: as the pause
/// panel of a running level (the pause control or Escape, the phone's back key), with resume and
/// restart, while game time stands still and no press reaches the launcher; and as the settings
/// panel of the main menu, with the statistics setting and close. It fades on real time, so it
/// moves while the game is paused. Its buttons call "SettingsPanel.Pause", ".OpenSettings",
/// ".Close" and ".Restart".
class SettingsPanel : public Pelk::Component {
    PELK_COMPONENT(SettingsPanel)
  public:
    static inline Pelk::EngineRef<SettingsPanel> I;

    /// The card's group: faded in and out, blocking the screen below while shown.
    Pelk::Ref<Pelk::UiGroup> group;
    /// "PAUSED" or "SETTINGS".
    Pelk::Ref<Pelk::UiText> title;
    /// Resume and restart, shown in a level.
    Pelk::Ref<Pelk::SceneObject> pauseButtons;
    /// Statistics and close, shown on the main menu.
    Pelk::Ref<Pelk::SceneObject> menuButtons;
    /// The statistics card that the settings open; Escape closes it first while it is up.
    Pelk::Ref<ConsentPanel> statistics;
    /// Seconds of real time the card takes to fade in or out.
    float fadeTime = 0.15f;

    /// Pauses the running level and shows the card; does nothing when no level is running.
    void Pause();
    /// Shows the card as the main menu's settings.
    void OpenSettings();
    /// Hides the card; a paused level runs on from where it stood.
    void Close();
    /// Leaves the paused level and plays it again from its start, as the fail panel's retry does.
    void Restart();
    /// True while the card is up (or fading in).
    [[nodiscard]] bool shown() const { return _shown; }
    /// True while a level stands paused under the card.
    [[nodiscard]] bool paused() const { return _paused; }
    /// True when the current engine's level is paused.
    [[nodiscard]] static bool IsPaused();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroyed() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    void Show(bool pause);
    void SetTakesInput(bool takes);
    bool _shown = false;
    bool _paused = false;
    /// Whether the launcher took presses when the level was paused.
    bool _touchWasActive = false;
};
