/*
 * Follows the level on screen and an optional screenshot, and tells from them whether the run is
 * finished and how it went. AfterFrame belongs after every frame: it notes which level appeared
 * and requests the picture when its time comes. The picture is drawn on a later frame, so
 * finished() has to be polled until the renderer has answered.
 */
#include "app/RunSummary.h"

#include <cstdio>

#include "game/GameComponents.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "platform/Install.h"
#include "platform/loop/Engine.h"
#include "platform/render/RenderModule.h"

RunSummary::RunSummary(Pelk::Engine& engine, bool autoplay) : _engine(engine), _autoplay(autoplay) {
    if (_autoplay) StartAutoplay(engine);
}

void RunSummary::ScreenshotAt(std::string path, double seconds, bool ends) {
    _screenshot = std::move(path);
    _screenshotAt = seconds;
    _screenshotEnds = ends;
}

void RunSummary::AfterFrame() {
    // Another copy of the game on the same store may move its level on meanwhile.
    Level* level = LevelHandler::I ? LevelHandler::I->GetLevel() : nullptr;
    if (level && _level.Get() != level) {
        _level = level;
        _levelShown = CurrentGameStatus().level;
    }
    // The 1e-9 absorbs rounding: sixty steps of 1/60 s can add up to slightly under 1, and a
    // picture due at 1 s should still be taken on that frame.
    if (!_screenshot.empty() && !_screenshotTaken && _engine.time() + 1e-9 >= _screenshotAt) {
        // Set before the request, so a refused one is not repeated every frame.
        _screenshotTaken = true;
        if (!Pelk::RequestScreenshot(_engine, _screenshot)) _screenshotError = "the renderer is not running";
    }
}

bool RunSummary::ScreenshotDone() {
    // The request is drawn on a later frame: wait for the file, however long that frame takes.
    if (_screenshot.empty()) return true;
    // Not yet requested gives false; a known error gives true, as there is no picture left to wait
    // for.
    if (!_screenshotTaken || !_screenshotError.empty()) return !_screenshotError.empty();
    auto* render = Pelk::RenderModule::Of(_engine);
    if (!render || !render->lastScreenshot()) return false;
    if (!render->lastScreenshot()->ok) _screenshotError = render->lastScreenshot()->error;
    return true;
}

std::string RunSummary::ScreenshotError() const {
    if (_screenshot.empty()) return {};
    if (!_screenshotError.empty()) return _screenshotError;
    auto* render = Pelk::RenderModule::Of(_engine);
    if (!_screenshotTaken || !render || !render->lastScreenshot()) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "the run ended at %.3f s of game time, before the screenshot time %.3f s",
                      _engine.time(), _screenshotAt);
        return line;
    }
    return {};
}

// True only between the request and the renderer's answer; meanwhile Run::EndsNow lets the run go
// past its time limit.
bool RunSummary::ScreenshotDrawing() const {
    if (_screenshot.empty() || !_screenshotTaken || !_screenshotError.empty()) return false;
    auto* render = Pelk::RenderModule::Of(_engine);
    return render && !render->lastScreenshot();
}

bool RunSummary::finished() {
    bool shot = ScreenshotDone();
    // With autoplay and a screenshot the run waits for both; with neither, this stays false and
    // something else has to end the run.
    if (!_screenshot.empty() && !_autoplay) return shot && _screenshotEnds;
    return shot && _autoplay && CurrentGameStatus().finished;
}

std::string RunSummary::Line() const {
    GameStatus s = CurrentGameStatus();
    // The level noted when it appeared wins over the one the status gives now.
    if (_level.Get()) s.level = _levelShown;
    return "level=" + s.level + " result=" + s.result + " score=" + s.score +
           " frames=" + std::to_string(_engine.frameCount()) +
           " resets=" + std::to_string(Pelk::PhysicsResets(_engine));
}

std::string WithWall(const std::string& line, std::chrono::steady_clock::time_point since) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    char text[32];
    std::snprintf(text, sizeof text, " wall=%.3fs", wall);
    return line + text;
}
