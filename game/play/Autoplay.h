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

  private:
    void Push(Pelk::InputEvent::Kind kind);

    Pelk::Engine& _engine;
    Stage _stage = Stage::WaitingForMenu;
};
