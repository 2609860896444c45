#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "platform/Install.h"
#include "platform/loop/Engine.h"
#include "tests/support/ScratchDir.h"

namespace AppTesting {

/// A file's bytes, or nothing when it cannot be read.
inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The shipped assets copied into a scratch folder of the test's own, which the test may edit.
struct CopiedAssets {
    explicit CopiedAssets(const std::string& prefix) : scratch(prefix) {
        std::filesystem::copy(PELK_SOURCE_ASSETS, dir(), std::filesystem::copy_options::recursive);
    }
    std::filesystem::path dir() const { return scratch.path() / "assets"; }
    /// A headless engine on the copy.
    Pelk::EngineOptions Options() const {
        Pelk::EngineOptions o = Pelk::EngineOptions::Headless();
        o.assetsDir = dir().string();
        return o;
    }

    Pelk::Testing::ScratchDir scratch;
};

/// A headless engine with the game's modules and components on a copy of the shipped assets;
/// the test loads its scene.
class GameOnCopiedAssets : public ::testing::Test {
  protected:
    explicit GameOnCopiedAssets(const std::string& prefix) : assets(prefix), engine(assets.Options()) {
        Pelk::InstallDefaultModules(engine);
        RegisterGameComponents();
    }

    CopiedAssets assets;
    Pelk::Engine engine;
};

}  // namespace AppTesting
