#pragma once

#include <memory>

#include "platform/fwd.h"
#include "platform/input/Input.h"
#include "platform/loop/EngineModule.h"

/// Plays the level on screen by itself, as a player would with a plain hold: it presses the play
/// control once the main menu takes presses, presses the screen as soon as the level runs, and
/// lets go when the row is empty. It drives the engine's input, so the game sees a real press.
class Autoplay final : public Pelk::EngineModule {
  public:
    explicit Autoplay(Pelk::Engine& engine) : _engine(engine) {}

    enum class Stage { WaitingForMenu, WaitingForStart, Holding, Released };
    [[nodiscard]] Stage stage() const { return _stage; }

    void OnFrameEnd() override;
    /// Plays the next level shown from its main menu on, as the first.
    void Restart() { _stage = Stage::WaitingForMenu; }

    // The presses of any player the game plays by itself (this one, the analytics tools' made-up
    // player, the run over a range of levels), made on the controls as a player finds them.

    /// Whether a player could press `button` now: it is shown and takes presses.
    [[nodiscard]] static bool Reachable(const Pelk::UiButton* button);
    /// Presses the play control once the main menu takes presses; true once pressed.
    static bool PressPlay();
    /// After a win: presses the next-level control, or the prize control first while the prize is
    /// offered; true once the next level was pressed.
    static bool PressNextLevel();
    /// The fail panel's retry control while a player could press it, else null.
    [[nodiscard]] static Pelk::UiButton* ReachableRetry();
    /// Whether the level's row of characters is empty (or no level is loaded).
    [[nodiscard]] static bool RowEmpty();

  private:
    void Push(Pelk::InputEvent::Kind kind);

    Pelk::Engine& _engine;
    Stage _stage = Stage::WaitingForMenu;
};
