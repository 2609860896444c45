// Project settings: any file either gives settings within their ranges or is an asset error.

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/Assets.h"

namespace {
// The folder is made on the first call only; later calls return the same path, so each input
// overwrites the file of the one before.
std::string SettingsPath() {
    static std::string path = [] {
        // A writable array, since mkdtemp puts the chosen name over the X's in place.
        char dir[] = "/dev/shm/pelk-fuzz-project-XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        return std::string(dir) + "/project.json";
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = SettingsPath();
    {
        // The block closes the stream, so the bytes are flushed before Load opens the file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        Pelk::ProjectSettings s = Pelk::ProjectSettings::Load(path);
        // A NaN time step fails too, as its range comparisons are false.
        bool sane = std::isfinite(s.gravity.x) && std::isfinite(s.gravity.y) && std::isfinite(s.gravity.z) &&
                    s.fixedTimestep >= Pelk::kMinFixedTimestep &&
                    s.fixedTimestep <= Pelk::kMaxFixedTimestep && s.solverIterations >= 1 &&
                    s.solverIterations <= 255 && std::isfinite(s.bounceThreshold);
        // Any exception other than AssetError also ends the run, because nothing here catches it.
        if (!sane) std::abort();
    } catch (const Pelk::AssetError&) {
    }
    return 0;
}
