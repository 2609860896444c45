#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/RunPlan.h"
#include "platform/fwd.h"

/// Where each frame's time comes from: one tick of the project's settings (fixed), the wall clock,
/// a recording's frame times, or the wall clock until the ticks of a recording are played (paced).
class FrameClock {
  public:
    using Clock = std::chrono::steady_clock;

    /// `frames` are the recorded frame times (for Recorded and Paced).
    FrameClock(Pacing pacing, const Pelk::ProjectSettings& settings, std::vector<float> frames = {});

    /// The next frame's time in seconds, given the ticks played so far; none once the run's frames
    /// are all played. A wall-clock frame shorter than a recording may hold is waited out (at most
    /// a millisecond), one longer than it may hold counts as the longest.
    [[nodiscard]] std::optional<float> Next(std::int64_t ticksPlayed);
    /// The last tick the engine may play (a paced replay stops at its recording's); else none.
    [[nodiscard]] std::int64_t lastTick() const { return _lastTick; }

    /// How the frames of a paced run came: how many, the shortest and the longest, in seconds.
    struct Pace {
        std::int64_t frames = 0;
        double shortest = 0.0;
        double longest = 0.0;
    };
    [[nodiscard]] const Pace& pace() const { return _pace; }

  private:
    float WallFrame();

    Pacing _pacing;
    float _tick;
    std::vector<float> _frames;
    std::size_t _next = 0;
    std::int64_t _lastTick = INT64_MAX;
    Clock::time_point _last = Clock::now();
    Pace _pace;
};
