/*
 * Tries the possible content folders in order of precedence. FindAssetsFolder names a candidate
 * and Checked makes it absolute or throws, so an explicit folder without content ends the search
 * instead of falling through to the next one.
 */
#include "app/AssetsFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Assets.h"

namespace fs = std::filesystem;

namespace {

bool HoldsContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "project.json", ec) || fs::is_directory(dir / "scenes", ec);
}

AssetsFolder Checked(std::string path, std::string from) {
    if (!HoldsContent(path))
        throw Pelk::AssetError("no game assets in " + path + " (from " + from +
                               "): expected project.json or scenes/");
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (!ec) path = absolute.lexically_normal().string();
    // Normalizing leaves "assets/" with its slash; the size test spares the root "/".
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return {std::move(path), std::move(from)};
}

}  // namespace

AssetsFolder FindAssetsFolder(const std::string& explicitPath) {
    if (!explicitPath.empty()) return Checked(explicitPath, "--assets");
    if (const char* env = std::getenv("PELK_ASSETS"); env && *env) return Checked(env, "PELK_ASSETS");

    // An installed program: bin/pelk-launch beside share/pelk-launch/assets.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = exe.parent_path().parent_path() / "share" / "pelk-launch" / "assets";
        // Asked before Checked, which would throw: a program without installed content goes on to
        // the build tree.
        if (HoldsContent(installed)) return Checked(installed.string(), "install");
    }
    return Checked(PELK_BUILD_TREE_ASSETS, "build tree");
}
