// Scene files: any text either builds a scene or is an asset error.

#include "fuzz/FuzzEngine.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Pelk::Engine& engine = Fuzzing::GameEngine();
    Pelk::Scene scene("Fuzz", false);
    try {
        engine.assets().BuildFromText(Fuzzing::Text(data, size), "assets/scenes/Fuzz.json", scene);
    } catch (const Pelk::AssetError&) {
    }
    return 0;
}
