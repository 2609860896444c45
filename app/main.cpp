// pelk-launch: plays the game in a window, or headless when there is no display.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/AssetsFolder.h"
#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/RunSummary.h"
#include "game/GameComponents.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/services/Log.h"

namespace {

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
    CommandLine cl = ParseCommandLine(argc, argv);
    if (cl.exitNow) return *cl.exitNow;
    const Options& o = cl.options;

    if (o.version) std::printf("pelk-launch %s\ncommit %s\n", kPelkVersion, kPelkCommit);
    AssetsFolder assets;
    try {
        assets = FindAssetsFolder(o.assets);
    } catch (const Pelk::AssetError& e) {
        std::fprintf(stderr, "pelk-launch: %s\n", e.what());
        return kExitBadAssets;
    }
    if (o.version) {
        std::printf("assets %s (%s)\n", assets.path.c_str(), assets.from.c_str());
        return kExitOk;
    }

    bool headless = o.headless || (!HasDisplay() && o.screenshot.empty());
    if (!o.headless && headless) std::fprintf(stderr, "pelk-launch: no display, running headless\n");

    Pelk::EngineOptions eo;
    eo.headless = headless;
    eo.assetsDir = assets.path;
    eo.dataDir = o.dataDir;
    eo.seed = o.seed;
    eo.locale = o.locale;
    eo.screenWidth = o.width;
    eo.screenHeight = o.height;

    auto wallStart = std::chrono::steady_clock::now();
    try {
        Pelk::Engine engine(eo);
        engine.log().Write("pelk-launch " + std::string(kPelkVersion) + ": assets from " + assets.path +
                           " (" + assets.from + ")");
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
            return kExitFailure;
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
            return kExitFailure;
        }
        return kExitOk;
    } catch (const Pelk::AssetError& e) {
        std::fprintf(stderr, "pelk-launch: %s\n", e.what());
        return kExitBadAssets;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pelk-launch: %s\n", e.what());
        return kExitFailure;
    }
}
