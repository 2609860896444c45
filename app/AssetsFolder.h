#pragma once

#include <string>

/// The folder of the game's content and where the choice came from.
struct AssetsFolder {
    std::string path;
    /// "--assets", "PELK_ASSETS", "install" or "build tree".
    std::string from;
};

/// Finds the assets: an explicit folder (`--assets`), else `PELK_ASSETS` in the environment, else
/// `../share/pelk-launch/assets` beside the running program, else the build tree's own. Throws
/// Pelk::AssetError when the chosen folder holds no game content.
[[nodiscard]] AssetsFolder FindAssetsFolder(const std::string& explicitPath);
