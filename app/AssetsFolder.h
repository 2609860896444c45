#pragma once

#include <string>

/// The folder of the game's content and where the choice came from.
struct AssetsFolder {
    std::string path;
    /// "--assets", "PELK_ASSETS", "install" or "build tree".
    std::string from;
};

/// Finds the assets: an explicit folder (`--assets`), else `PELK_ASSETS` in the environment, else
/// the installed assets where the install puts them relative to the program
/// (`../share/pelk-launch/assets`, `../share/games/pelk-launch/assets` in the Debian package), else,
/// for a program run from this project's build folder only, the checkout's. Throws
/// Pelk::AssetError when the chosen folder holds no game content or none is found.
[[nodiscard]] AssetsFolder FindAssetsFolder(const std::string& explicitPath);
