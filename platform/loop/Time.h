#pragma once

#include <cstdint>

namespace Pelk {

/// Game time, as game code reads it (from the current engine).
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float timeScale();
    static void SetTimeScale(float s);
    static float fixedDeltaTime();
    static std::int64_t frameCount();
};

/// The screen's size in pixels.
struct Screen {
    static int width();
    static int height();
};

}  // namespace Pelk
