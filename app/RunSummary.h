#pragma once

#include <chrono>
#include <string>

#include "platform/core/Ref.h"
#include "platform/fwd.h"

class Level;

/// Follows a run of the game for the command line: the screenshot at its time, autoplay, and the
/// closing summary line "level=... result=... score=... frames=... resets=...".
class RunSummary {
  public:
    RunSummary(Pelk::Engine& engine, bool autoplay);
    /// The screenshot at `seconds` of game time; `ends` lets it end a run that plays nothing by itself.
    void ScreenshotAt(std::string path, double seconds, bool ends = true);
    /// Called after every frame.
    void AfterFrame();
    /// True once the run has nothing left to show (autoplay decided the level).
    [[nodiscard]] bool finished();
    /// Why the screenshot asked for was not written (empty when it was, or none was asked for).
    [[nodiscard]] std::string ScreenshotError() const;
    /// True while a screenshot asked for has not been drawn yet: the run must give it a frame.
    [[nodiscard]] bool ScreenshotDrawing() const;
    /// The summary line; its level is the one played, whatever the store holds by now.
    [[nodiscard]] std::string Line() const;

  private:
    bool ScreenshotDone();
    Pelk::Engine& _engine;
    bool _autoplay;
    std::string _screenshot;
    double _screenshotAt = 0.0;
    bool _screenshotEnds = true;
    bool _screenshotTaken = false;
    // The level on screen and its number, noted when it appeared.
    Pelk::Ref<Level> _level;
    std::string _levelShown;
    std::string _screenshotError;
};

/// The summary line with the wall time since `since` added: "... wall=0.153s".
[[nodiscard]] std::string WithWall(const std::string& line, std::chrono::steady_clock::time_point since);
