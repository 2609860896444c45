/*
 * Supplies the length of each frame from one of four sources chosen at construction, and ends a
 * replay by returning nothing. A recorded run ends when its list of frames is used up, a paced one
 * when the engine has played as many ticks as the recording gave. The two real-time sources
 * measure from the previous call to Next, so it should be called once per frame.
 */
#include "app/FrameClock.h"

#include <algorithm>
#include <thread>

#include "platform/core/Assets.h"
#include "platform/input/Recording.h"
#include "platform/loop/TickClock.h"

FrameClock::FrameClock(Pacing pacing, const Pelk::ProjectSettings& settings, std::vector<float> frames)
    : _pacing(pacing), _tick(settings.tickTimestep), _frames(std::move(frames)) {
    // The other pacings keep the default last tick, INT64_MAX, which sets no limit.
    if (_pacing != Pacing::Paced) return;
    // The ticks its recorded frames gave, and no more.
    Pelk::TickClock ticks;
    _lastTick = 0;
    // Replays the frame times through a tick clock of its own and adds up the ticks each one
    // yields.
    for (float t : _frames) _lastTick += ticks.Add(t, settings.tickTimestep, settings.maximumDeltaTime);
}

std::optional<float> FrameClock::Next(std::int64_t ticksPlayed) {
    switch (_pacing) {
        case Pacing::Fixed:
            return _tick;
        case Pacing::Recorded:
            if (_next >= _frames.size()) return std::nullopt;
            return _frames[_next++];
        case Pacing::Paced: {
            // Compares ticks, not frames, because the display may need more or fewer frames than
            // were recorded for the same ticks.
            if (ticksPlayed >= _lastTick) return std::nullopt;
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - _last).count();
            _last = now;
            // The first frame sets the value outright; the initial 0 would otherwise win each
            // comparison.
            _pace.shortest = _pace.frames == 0 ? dt : std::min(_pace.shortest, static_cast<double>(dt));
            _pace.longest = std::max(_pace.longest, static_cast<double>(dt));
            ++_pace.frames;
            return dt;
        }
        case Pacing::WallClock:
            return WallFrame();
    }
    return _tick;
}

float FrameClock::WallFrame() {
    // A display faster than this gains nothing, and the frame could not be recorded.
    auto now = Clock::now();
    const auto shortest = std::chrono::duration<float>(Pelk::Recording::kMinFrameSeconds);
    if (now - _last < shortest) {
        std::this_thread::sleep_until(_last + std::chrono::duration_cast<Clock::duration>(shortest));
        now = Clock::now();
    }
    float dt = std::min(std::chrono::duration<float>(now - _last).count(), Pelk::Recording::kMaxFrameSeconds);
    // Restarts from the real time even when dt was capped, so the surplus of a long stall is
    // dropped and not carried into the next frame.
    _last = now;
    return dt;
}
