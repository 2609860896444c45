// pelk-launch: plays the game in a window, or headless when there is no display.

#include <cstdio>
#include <string>

#include "app/AssetsFolder.h"
#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/Session.h"
#include "platform/core/Assets.h"

int main(int argc, char** argv) {
    CommandLine cl = ParseCommandLine(argc, argv);
    // A set exitNow ends the run here: its value becomes the exit code and the options go unread.
    if (cl.exitNow) return *cl.exitNow;
    const Options& o = cl.options;

    // Printed ahead of the folder search, so the version still appears when that search fails and
    // the exit code is kExitBadAssets.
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

    return PlayGame(o, assets, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Flushed per line, since stdout to a pipe is normally buffered in blocks.
        std::fflush(stdout);
    });
}
