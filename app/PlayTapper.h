#pragma once

#include "app/RunMode.h"
#include "platform/fwd.h"

/// Starts a chosen level at once, in a window too: taps the menu's play control as a finger would,
/// through the engine's input (so a recording keeps it), once the control takes taps.
class PlayTapper final : public RunMode {
  public:
    explicit PlayTapper(Pelk::Engine& engine) : _engine(engine) {}
    bool AfterFrame() override;

  private:
    Pelk::Engine& _engine;
    bool _tapped = false;
};
