#pragma once

#include <cstdint>
#include <string>

#include "app/CommandLine.h"
#include "platform/fwd.h"

/// How frames get their time.
enum class Pacing {
    /// One tick of the project's settings a frame (headless).
    Fixed,
    /// The wall clock between frames (a window).
    WallClock,
    /// The recording's own frame times, one a frame.
    Recorded,
    /// The wall clock, until the ticks the recording's frames gave are played (--real-time).
    Paced,
};

/// What ends a run.
enum class Ending {
    /// The time limit, or the run having nothing left to show (autoplay decided, screenshot written).
    TimeLimit,
    /// As TimeLimit, and also the level's outcome (a recording keeps one level).
    Outcome,
    /// The last of the recording's frames.
    RecordingsEnd,
    /// The last level of the row, or a level that ran out of time.
    RowsEnd,
};

/// A run worked out from the options, a recording (if one is replayed) and whether there is a
/// display, before anything starts: what it plays, how and until when.
struct RunPlan {
    /// Set when the run cannot be done as asked: the message, and the exit code it ends with.
    std::string refusal;
    int refusalCode = 0;

    bool headless = false;
    /// Headless because there is no display, although a window was not refused.
    bool noDisplay = false;
    /// A headless run draws its screenshot offscreen.
    bool offscreenShot = false;
    /// A chosen level plays on a scratch store: the saved progress stays as it was.
    bool scratchStore = false;

    std::uint64_t seed = 0;
    std::string scene;
    /// The level shown first (1-based); 0: the saved one. `lastLevel` ends a row of them.
    int firstLevel = 0;
    int lastLevel = 0;
    int width = 0;
    int height = 0;
    bool autoplay = false;

    Pacing pacing = Pacing::Fixed;
    Ending ending = Ending::TimeLimit;
    /// Seconds of unscaled game time a run (or each level of a row) may last; 0: no limit.
    double limit = 0.0;

    /// The play control is tapped once it takes taps (a chosen level starts at once).
    bool tapPlay = false;
    /// Content edits are followed (a window, not a replay).
    bool liveReload = false;
    /// The overlay's level editor follows the level on screen (a window).
    bool followLevel = false;
    /// Edit mode opens on the level.
    bool edit = false;
    /// A replay of a recording without its ending fails the run.
    bool failIncomplete = false;
};

/// Works out the run; `replay` is the recording read from --replay, or nullptr.
[[nodiscard]] RunPlan PlanRun(const Options& options, const Pelk::Recording* replay, bool hasDisplay);
