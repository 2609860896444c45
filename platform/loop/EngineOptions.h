#pragma once

#include <cstdint>
#include <string>

namespace Pelk {

/// How an engine is made: the app fills it from the command line, tests use Headless().
struct EngineOptions {
    /// No window and no GPU calls (unless a renderer is added to draw screenshots offscreen).
    bool headless = true;
    /// Where asset files live; empty: the checkout's assets/ for a program run from its build
    /// folder, else none (settings keep their defaults and reading an asset fails).
    std::string assetsDir;
    /// Where the preferences store and the analytics outbox live; empty: the user data directory.
    std::string dataDir;
    /// Keeps preferences in memory only (tests).
    bool inMemoryPrefs = false;
    /// The player's answer to sharing play statistics given on the command line ("yes" or "no"),
    /// stored as if the player had answered; empty: the stored answer (none: not asked).
    std::string analyticsConsent;
    /// The game asks the player whether to share play statistics when it was never answered
    /// (an interactive run; never in tests, replays or headless runs).
    bool askAnalyticsConsent = false;
    ///@{
    /// The app's version and commit, carried by every analytics report.
    std::string appVersion;
    std::string appCommit;
    ///@}
    /// Culture name such as "de-DE"; empty: from the environment.
    std::string locale;
    /// Seeds the engine's Random: the same seed and input play the same game.
    std::uint64_t seed = 0;
    ///@{
    /// The screen size in pixels until a window says otherwise (a headless run keeps it).
    int screenWidth = 540;
    int screenHeight = 960;
    ///@}
    /// Log lines are kept in memory as well as written to standard error.
    bool captureLog = false;
    /// Log lines go to standard error.
    bool echoLog = true;
    /// The game's diagnostic lines (Debug::Log) go to standard error too.
    bool verboseLog = false;

    /// The options of a test: headless, preferences in memory, the "en-US" culture, the log kept
    /// in memory and not echoed.
    static EngineOptions Headless() {
        EngineOptions o;
        o.inMemoryPrefs = true;
        // Tests read numbers the same on every machine, whatever its LANG.
        o.locale = "en-US";
        o.captureLog = true;
        o.echoLog = false;
        return o;
    }
};

}  // namespace Pelk
