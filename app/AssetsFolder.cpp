/*
 * Picks the folder the game reads its content from by trying four sources in a fixed order and
 * returning the first that applies. A folder named by the caller or the environment is final: if
 * it holds no content, Checked throws instead of moving on to the next source. The installed
 * folder is tested first and passed over when it holds nothing.
 */
#include "app/AssetsFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Assets.h"
#include "platform/core/BuildTree.h"

namespace fs = std::filesystem;

namespace {

// Either sign is enough. The error_code overloads make a missing or unreadable path count as false
// instead of throwing.
bool HoldsContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "project.json", ec) || fs::is_directory(dir / "scenes", ec);
}

std::string Normal(std::string path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (!ec) path = absolute.lexically_normal().string();
    // Normalizing keeps a trailing slash, so "/opt/x/../assets/" becomes "/opt/assets/" and loses
    // the slash here; the size test keeps "/" itself.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

AssetsFolder Checked(std::string path, std::string from) {
    if (!HoldsContent(path))
        throw Pelk::AssetError("no game assets in " + path + " (from " + from +
                               "): expected project.json or scenes/");
    return {Normal(std::move(path)), std::move(from)};
}

}  // namespace

AssetsFolder FindAssetsFolder(const std::string& explicitPath) {
    if (!explicitPath.empty()) return Checked(explicitPath, "--assets");
    // A variable set to nothing counts as not set.
    if (const char* env = std::getenv("PELK_ASSETS"); env && *env) return Checked(env, "PELK_ASSETS");

    // An installed program: the assets at the same place relative to it as in the install.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path installed = ec ? fs::path() : (exe.parent_path() / PELK_ASSETS_FROM_PROGRAM).lexically_normal();
    if (!installed.empty() && HoldsContent(installed)) return Checked(installed.string(), "install");
    // Only a program inside this project's build folder falls back to the checkout.
    if (auto checkout = Pelk::BuildTreeAssetsFolder()) return Checked(*checkout, "build tree");
    throw Pelk::AssetError("the game's assets are missing: expected them in " +
                           (installed.empty() ? std::string(PELK_ASSETS_FROM_PROGRAM) : installed.string()) +
                           " (give another folder with --assets DIR or PELK_ASSETS)");
}
