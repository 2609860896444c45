// Material files: any text either makes a material (its picture loaded through the shipped
// assets) or is an asset error.

#include "fuzz/FuzzEngine.h"
#include "platform/core/Assets.h"
#include "platform/render/Material.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzzing::GameEngine();
    try {
        std::shared_ptr<Pelk::Material> material =
            Pelk::Material::FromJson(Fuzzing::Text(data, size), "assets/materials/Fuzz.json");
    } catch (const Pelk::AssetError&) {
    }
    return 0;
}
