// pelk-launch: plays the game in a window, or headless when there is no display.

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/RunSummary.h"
#include "game/GameComponents.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"

namespace {

struct Options {
    std::string scene;
    bool headless = false;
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
};

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App cli{"pelk-launch: hold to launch the row, drag to aim, reach the finish."};
    cli.add_option("--scene", o.scene, "Scene to play (default: Game, or Demo while there is no Game scene)");
    cli.add_flag("--headless", o.headless, "Run without a window (also when there is no display)");
    cli.add_option("--seconds", o.seconds,
                   "Stop after this many seconds of game time (headless default: 60)");
    cli.add_option("--input", o.inputScript, "Play a recorded input file (lines: TIME down|move|up X Y)");
    cli.add_flag("--autoplay", o.autoplay, "Play the saved level by itself: hold until the row is empty");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the screen to this file");
    cli.add_option("--at", o.screenshotAt, "Seconds of game time at which to take the screenshot");
    cli.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default: the user data folder)");
    cli.add_option("--seed", o.seed, "Seed of the random numbers");
    cli.add_option("--locale", o.locale,
                   "Culture for numbers, such as de-DE (default: from the environment)");
    cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(64, 8192));
    cli.add_option("--assets", o.assets, "Folder of the game's assets");
    CLI11_PARSE(cli, argc, argv);

    bool headless = o.headless || (!HasDisplay() && o.screenshot.empty());
    if (!o.headless && headless) std::fprintf(stderr, "pelk-launch: no display, running headless\n");

    Pelk::EngineOptions eo;
    eo.headless = headless;
    eo.assetsDir = o.assets;
    eo.dataDir = o.dataDir;
    eo.seed = o.seed;
    eo.locale = o.locale;
    eo.screenWidth = o.width;
    eo.screenHeight = o.height;

    auto wallStart = std::chrono::steady_clock::now();
    try {
        Pelk::Engine engine(eo);
        Pelk::InstallDefaultModules(engine);
        RegisterGameComponents();
        std::string scene = o.scene;
        if (scene.empty()) scene = engine.assets().HasScene("Game") ? "Game" : "Demo";
        engine.LoadSceneNow(scene);
        if (!o.inputScript.empty())
            engine.input().AddSource(
                std::make_unique<Pelk::ScriptedInput>(Pelk::ScriptedInput::Parse(ReadFile(o.inputScript))));
        RunSummary summary(engine, o.autoplay);
        if (!o.screenshot.empty()) summary.ScreenshotAt(o.screenshot, o.screenshotAt);

        const float frame = 1.0f / 60.0f;
        double limit = o.seconds > 0.0 ? o.seconds : (headless ? 60.0 : 0.0);
        // A screenshot the run would never reach is refused before playing it.
        if (!o.screenshot.empty() && !(std::isfinite(o.screenshotAt) && o.screenshotAt >= 0.0 &&
                                       (limit <= 0.0 || o.screenshotAt <= limit))) {
            std::fprintf(stderr,
                         "pelk-launch: no screenshot: --at %g is not a time within the run (0 to %g s)\n",
                         o.screenshotAt, limit > 0.0 ? limit : HUGE_VAL);
            return 1;
        }
        auto last = std::chrono::steady_clock::now();
        while (!engine.quitRequested()) {
            float dt = frame;
            if (!headless) {
                auto now = std::chrono::steady_clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
            }
            engine.Step(dt);
            summary.AfterFrame();
            if (summary.finished()) break;
            if (limit > 0.0 && engine.unscaledTime() >= limit) break;
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        std::printf("%s wall=%.3fs\n", summary.Line().c_str(), wall);
        if (std::string why = summary.ScreenshotError(); !why.empty()) {
            std::fprintf(stderr, "pelk-launch: no screenshot: %s\n", why.c_str());
            return 1;
        }
        return 0;
    } catch (const Pelk::AssetError& e) {
        std::fprintf(stderr, "pelk-launch: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pelk-launch: %s\n", e.what());
        return 1;
    }
}
