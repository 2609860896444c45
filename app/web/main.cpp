// pelk-launch in a browser or in Node: the same run as the native program's, one step of it per
// frame callback of the browser (or per turn of Node's event loop), since a browser page may not
// block in a loop of its own.

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/Run.h"
#include "platform/core/Assets.h"

namespace {

std::unique_ptr<Run> g_run;

void Finish(int code) {
    emscripten_cancel_main_loop();
    g_run.reset();
    std::fflush(stdout);
    // Tells the page the run is over (the shell shows the code; Node exits with it).
    emscripten_force_exit(code);
}

int Fail(const char* what) {
    std::fprintf(stderr, "pelk-launch: %s\n", what);
    return kExitFailure;
}

void Frame() {
    try {
        if (g_run->Step()) return;
        Finish(g_run->End());
    } catch (const Pelk::AssetError& e) {
        std::fprintf(stderr, "pelk-launch: %s\n", e.what());
        Finish(kExitBadAssets);
    } catch (const std::exception& e) {
        Finish(Fail(e.what()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl = ParseCommandLine(argc, argv);
    if (cl.exitNow) return *cl.exitNow;
    const Options& o = cl.options;
    AssetsFolder assets;
    try {
        assets = FindAssetsFolder(o.assets);
        g_run = std::make_unique<Run>(o, assets, [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
        if (std::optional<int> refused = g_run->SetUp()) return *refused;
    } catch (const Pelk::AssetError& e) {
        std::fprintf(stderr, "pelk-launch: %s\n", e.what());
        return kExitBadAssets;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    // A window steps at the display's pace (requestAnimationFrame); a headless run as fast as the
    // event loop turns.
    emscripten_set_main_loop(Frame, 0, 0);
    if (g_run->plan().headless) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
}
