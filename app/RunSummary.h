#pragma once

#include <string>

#include "platform/fwd.h"

/// Follows a run of the game for the command line: the screenshot at its time, autoplay, and the
/// closing summary line "level=... result=... score=... frames=... resets=...".
class RunSummary {
  public:
    RunSummary(Pelk::Engine& engine, bool autoplay);
    void ScreenshotAt(std::string path, double seconds);
    /// Called after every frame.
    void AfterFrame();
    /// True once the run has nothing left to show (autoplay decided the level).
    [[nodiscard]] bool finished();
    /// Why the screenshot asked for was not written (empty when it was, or none was asked for).
    [[nodiscard]] std::string ScreenshotError() const;
    [[nodiscard]] std::string Line() const;

  private:
    bool ScreenshotDone();
    Pelk::Engine& _engine;
    bool _autoplay;
    std::string _screenshot;
    double _screenshotAt = 0.0;
    bool _screenshotTaken = false;
    std::string _screenshotError;
};
