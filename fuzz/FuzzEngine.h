#pragma once

// A headless engine with the game's components and the shipped assets, made once for a fuzz
// target: the loaders under test resolve templates, pictures and layers through it.

#include "game/GameComponents.h"
#include "platform/Install.h"
#include "platform/loop/Engine.h"

namespace Fuzzing {

inline Pelk::Engine& GameEngine() {
    static Pelk::Engine* engine = [] {
        auto* e = new Pelk::Engine(Pelk::EngineOptions::Headless());
        Pelk::InstallDefaultModules(*e);
        RegisterGameComponents();
        return e;
    }();
    return *engine;
}

inline std::string Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace Fuzzing
