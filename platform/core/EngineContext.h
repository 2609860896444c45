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
    /// Frames run since the engine started; the first frame is 1.
    std::int64_t frame = 0;
    /// Seconds of game time of this frame (of this fixed step, during one).
    float deltaTime = 0.0f;
    /// Seconds of real time of this frame, before the time scale and the cap on long frames.
    float unscaledDeltaTime = 0.0f;
};

/// What the objects of a scene reach of the engine that runs them. The engine fills one and
/// hands it to each scene it makes; code below the frame loop reaches the engine only this way.
/// The static facades that game code calls (Debug, Random, LayerMask, Tweens) route through the
/// current one.
struct EngineContext {
    ///@{
    /// A service of the engine, owned by it and valid while it lives.
    Engine* engine = nullptr;
    Lifetime* lifetime = nullptr;
    TaskScheduler* tasks = nullptr;
    AssetStore* assets = nullptr;
    TweenSystem* tweens = nullptr;
    Log* log = nullptr;
    Random* random = nullptr;
    ///@}
    /// The values the engine keeps for the game it runs (StateTable.h).
    StateTable* state = nullptr;
    /// The project settings in force (replaced by Engine::ReloadSettings).
    const ProjectSettings* settings = nullptr;
    /// The engine's game clock.
    const FrameClock* clock = nullptr;

    /// The context of the engine that the static facades route to (the last one made and still
    /// alive); throws std::logic_error when none runs.
    static EngineContext& Current() {
        if (!sCurrent) NoEngine();
        return *sCurrent;
    }
    /// Whether an engine runs, so that Current would not throw.
    static bool HasCurrent() { return sCurrent != nullptr; }

    /// Makes `context` the current one until the matching Pop (engines nest in tests).
    static void Push(EngineContext& context);
    /// Makes the context current before the matching Push current again.
    static void Pop(EngineContext& context);

    /// Makes `context` the current one while it lives, whichever engine was made last: an engine
    /// runs its frames and loads under one, so the facades that its game code calls reach it.
    class Scope {
      public:
        /// Makes `context` current; the destructor restores the one current before.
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
