#include "platform/core/BuildTree.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace Pelk {

namespace {

// Nothing is compiled in: the program's own folder and the folders above it are searched for the
// marker, so a library or program copied out of the build folder never reaches the checkout.
std::optional<std::string> FindMarker() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        fs::path marker = dir / BuildTreeMarker;
        if (fs::is_regular_file(marker, ec)) {
            std::ifstream in(marker);
            std::string assets;
            if (std::getline(in, assets) && !assets.empty()) return assets;
            return std::nullopt;
        }
        if (dir == dir.root_path()) break;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> BuildTreeAssetsFolder() {
    static const std::optional<std::string> found = FindMarker();
    return found;
}

}  // namespace Pelk
