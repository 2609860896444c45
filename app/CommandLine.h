#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// What the command line asked for.
struct Options {
    std::string scene;
    bool headless = false;
    /// Seconds of game time to run; 0: the default (60 headless, no limit in a window).
    double seconds = 0.0;
    std::string inputScript;
    bool autoplay = false;
    std::string screenshot;
    double screenshotAt = 1.0;
    std::string dataDir;
    std::uint64_t seed = 0;
    std::string locale;
    int width = 540;
    int height = 960;
    std::string assets;
    bool version = false;
    /// The level to play (1-based, as shown); 0: the saved one.
    int level = 0;
    /// With autoplay, the levels played in a row (1-based, both included); 0: one level.
    int levelsFrom = 0;
    int levelsTo = 0;
    /// Writes the run to this file.
    std::string record;
    /// Plays a recorded run.
    std::string replay;
    /// Plays the recorded run at the display's own pace (real frame times) instead of its recorded
    /// frame times, to the same last tick.
    bool realTime = false;
    /// Plays a recording that has no ending (cut short) without failing the run.
    bool partial = false;
    /// Shows the game's debug lines on standard error.
    bool verbose = false;
    /// Opens the debug overlay in edit mode on the level (a window only).
    bool edit = false;
    /// Uploads the analytics outbox here (in place of the project setting).
    std::string analyticsUrl;
    /// The certificate the analytics store must show, and the file of its user's password.
    std::string analyticsCa;
    std::string analyticsPasswordFile;
    /// "yes" or "no": the player's answer to sharing play statistics, stored; empty: as stored.
    std::string analyticsConsent;
    /// A simulated player (random aim and hold, a few tries a level) plays from level 1 up to this
    /// level; 0: none.
    int simulatedPlayerTo = 0;
};

/// Largest recorded input file the program reads.
inline constexpr std::uintmax_t kMaxInputFileBytes = 16u << 20;

struct CommandLine {
    Options options;
    /// Set when the program has nothing more to do: help shown, a usage error (64), the manual
    /// page written.
    std::optional<int> exitNow;
};

/// Reads and checks the arguments; a usage error is reported on standard error.
[[nodiscard]] CommandLine ParseCommandLine(int argc, const char* const* argv);

/// The manual page (roff, section 6) of the program, written from its options.
[[nodiscard]] std::string ManualPage();
