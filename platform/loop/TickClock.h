#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

namespace Pelk {

/// Turns displayed frames of real time into fixed game ticks. A frame makes due every tick that has
/// begun by its clock, so the game never lags what is shown and runs at most one tick ahead of it;
/// the frame is then drawn between the last two ticks, at `fraction`.
class TickClock {
  public:
    /// Adds a frame of `dt` seconds (a longer stall than `maxDt` counts as `maxDt`, so the game does
    /// not race to catch up) and returns the ticks of `tick` seconds now due, at most `limit`: the
    /// time of the others stays owed.
    int Add(double dt, double tick, double maxDt, int limit = INT_MAX) {
        _owed += std::min(dt, maxDt);
        int due = 0;
        while (_owed > kTolerance && due < limit) {
            _owed -= tick;
            ++due;
        }
        // Frames of a tick's length, give or take rounding, leave nothing over: the rounding must
        // not add up to an extra tick over a long run.
        if (std::abs(_owed) < kTolerance) _owed = 0.0;
        return due;
    }
    /// Where the display's clock lies between the previous tick and the newest: 1 at the newest.
    [[nodiscard]] float fraction(double tick) const {
        return static_cast<float>(std::clamp(1.0 + _owed / tick, 0.0, 1.0));
    }

  private:
    static constexpr double kTolerance = 1e-7;
    // Real time not yet covered by ticks; negative: the ticks are that far ahead of the clock.
    double _owed = 0.0;
};

}  // namespace Pelk
