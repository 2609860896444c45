#pragma once

#include <cstdint>

#include "platform/core/EngineContext.h"

namespace Pelk {

/// Game time, as game code reads it (from the current engine). The readings of the clock are
/// inline: components read them every frame.
struct Time {
    /// Engine::deltaTime: seconds of game time of this frame (of this fixed step, during one).
    static float deltaTime() { return EngineContext::Current().clock->deltaTime; }
    /// Engine::unscaledDeltaTime: seconds of real time of this frame.
    static float unscaledDeltaTime() { return EngineContext::Current().clock->unscaledDeltaTime; }
    /// Engine::time: seconds of game time since the engine started.
    static float time() { return static_cast<float>(EngineContext::Current().clock->time); }
    /// Seconds of game time since the active scene was loaded: what a scene's own motion follows,
    /// so that it starts the same whatever the process played before.
    static float timeSinceLevelLoad() {
        const FrameClock& c = *EngineContext::Current().clock;
        return static_cast<float>(c.time - c.sceneLoadTime);
    }
    /// Engine::frameCount: frames run since the engine started.
    static std::int64_t frameCount() { return EngineContext::Current().clock->frame; }
    ///@{
    /// Engine::timeScale and Engine::SetTimeScale: game seconds per real second.
    static float timeScale();
    static void SetTimeScale(float s);
    ///@}
    /// Engine::fixedDeltaTime: seconds of game time per physics step.
    static float fixedDeltaTime();
};

/// The screen's size in pixels.
struct Screen {
    ///@{
    /// The current engine's screen width and height (Engine::screenWidth).
    static int width();
    static int height();
    ///@}
};

}  // namespace Pelk
