// Template files: any text either builds an object tree, which copies, or is an asset error.

#include "fuzz/FuzzEngine.h"
#include "platform/core/Assets.h"
#include "platform/core/ObjectCopier.h"
#include "platform/core/internal/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Pelk::Engine& engine = Fuzzing::GameEngine();
    try {
        Pelk::SceneLoader loader(engine.assets(), "assets/templates/Fuzz.json");
        std::unique_ptr<Pelk::SceneObject> tree = loader.LoadTemplate(Fuzzing::Text(data, size));
        std::unique_ptr<Pelk::SceneObject> copy = Pelk::ObjectCopier::Copy(*tree);
    } catch (const Pelk::AssetError&) {
    }
    return 0;
}
