#pragma once

#include "platform/core/Random.h"
#include "platform/fwd.h"
#include "platform/input/Input.h"
#include "platform/loop/EngineModule.h"

/// A made-up player for the analytics tools: from the saved level up to `lastLevel`, it presses
/// play, then presses the screen at a random place, drags to a random aim and holds for a random
/// time, again until the row is empty; after a win it goes on to the next level, after a loss it
/// tries again until its patience (a random number of tries per level) runs out and it stops
/// playing. It quits the run when it stops or has won `lastLevel`.
class SimulatedPlayer final : public Pelk::EngineModule {
  public:
    SimulatedPlayer(Pelk::Engine& engine, int lastLevel, unsigned seed);
    void OnFrameEnd() override;

  private:
    enum class Stage { Menu, Waiting, Holding, Outcome, Done };
    void Push(Pelk::InputEvent::Kind kind, float x);
    float Uniform(float lo, float hi) { return _random.Range(lo, hi); }
    /// Tries before the player gives up on a level, 2 to 8.
    int Patience() { return _random.Range(2, 9); }

    Pelk::Engine& _engine;
    int _lastLevel;
    // Its own generator, drawn as the engine draws (never by the standard library's
    // distributions), so that a seed plays the same with every standard library; the game's
    // own draws stay as they would be without the player.
    Pelk::Random _random;
    Stage _stage = Stage::Menu;
    double _until = 0.0;
    float _x = 0.0f;
    float _aim = 0.0f;
    int _patience = 1;
    int _tries = 0;
};
