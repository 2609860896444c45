#pragma once

#include <cstdint>

#include "platform/core/EngineContext.h"

namespace Pelk {

/// Game time, as game code reads it (from the current engine). The readings of the clock are
/// inline: components read them every frame.
struct Time {
    static float deltaTime() { return EngineContext::Current().clock->deltaTime; }
    static float unscaledDeltaTime() { return EngineContext::Current().clock->unscaledDeltaTime; }
    static float time() { return static_cast<float>(EngineContext::Current().clock->time); }
    /// Seconds of game time since the active scene was loaded: what a scene's own motion follows,
    /// so that it starts the same whatever the process played before.
    static float timeSinceLevelLoad() {
        const FrameClock& c = *EngineContext::Current().clock;
        return static_cast<float>(c.time - c.sceneLoadTime);
    }
    static std::int64_t frameCount() { return EngineContext::Current().clock->frame; }
    static float timeScale();
    static void SetTimeScale(float s);
    static float fixedDeltaTime();
};

/// The screen's size in pixels.
struct Screen {
    static int width();
    static int height();
};

}  // namespace Pelk
