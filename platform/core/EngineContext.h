#pragma once

#include <cstdint>

#include "platform/fwd.h"

namespace Pelk {

/// The game clock as the frame loop advances it; read by frame tasks, delayed destroys and the
/// Time facade.
struct FrameClock {
    /// Seconds of game time since the engine started.
    double time = 0.0;
    /// Game time at which the active scene was loaded.
    double sceneLoadTime = 0.0;
    std::int64_t frame = 0;
    /// Game time of this frame (of this fixed step, during one), and its real time.
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
};

/// What the objects of a scene reach of the engine that runs them. The engine fills one and
/// hands it to each scene it makes; code below the frame loop reaches the engine only this way.
/// The static facades that game code calls (Debug, Random, LayerMask, Tweens) route through the
/// current one.
struct EngineContext {
    Engine* engine = nullptr;
    Lifetime* lifetime = nullptr;
    TaskScheduler* tasks = nullptr;
    AssetStore* assets = nullptr;
    TweenSystem* tweens = nullptr;
    Log* log = nullptr;
    Random* random = nullptr;
    /// The values the engine keeps for the game it runs (StateTable.h).
    StateTable* state = nullptr;
    const ProjectSettings* settings = nullptr;
    const FrameClock* clock = nullptr;

    /// The context of the engine that the static facades route to (the last one made and still
    /// alive); throws std::logic_error when none runs.
    static EngineContext& Current() {
        if (!sCurrent) NoEngine();
        return *sCurrent;
    }
    static bool HasCurrent() { return sCurrent != nullptr; }

    /// Makes `context` the current one until the matching Pop (engines nest in tests).
    static void Push(EngineContext& context);
    static void Pop(EngineContext& context);

    /// Makes `context` the current one while it lives, whichever engine was made last: an engine
    /// runs its frames and loads under one, so the facades that its game code calls reach it.
    class Scope {
      public:
        explicit Scope(EngineContext& context) : _saved(sCurrent) { sCurrent = &context; }
        ~Scope() { sCurrent = _saved; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        EngineContext* _saved;
    };

  private:
    [[noreturn]] static void NoEngine();
    static inline EngineContext* sCurrent = nullptr;
    EngineContext* _previous = nullptr;
};

}  // namespace Pelk
