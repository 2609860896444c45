#include "app/RunSummary.h"

#include <cstdio>

#include "game/GameComponents.h"
#include "platform/Install.h"

RunSummary::RunSummary(Pelk::Engine& engine, bool autoplay) : _engine(engine), _autoplay(autoplay) {
    if (_autoplay) StartAutoplay(engine);
}

void RunSummary::ScreenshotAt(std::string path, double seconds) {
    _screenshot = std::move(path);
    _screenshotAt = seconds;
}

void RunSummary::AfterFrame() {
    if (!_screenshot.empty() && !_screenshotTaken && _engine.time() >= _screenshotAt) {
        _screenshotTaken = true;
        if (!Pelk::RequestScreenshot(_engine, _screenshot)) {
            std::fprintf(stderr, "pelk-launch: no screenshot: the renderer is not running\n");
            _screenshotFailed = true;
        }
    }
}

bool RunSummary::finished() const {
    if (!_screenshot.empty() && !_screenshotTaken) return false;
    if (!_screenshot.empty() && !_autoplay) return _engine.time() >= _screenshotAt + 0.05;
    return _autoplay && CurrentGameStatus().finished;
}

std::string RunSummary::Line() const {
    GameStatus s = CurrentGameStatus();
    return "level=" + s.level + " result=" + s.result + " score=" + s.score +
           " frames=" + std::to_string(_engine.frameCount());
}
