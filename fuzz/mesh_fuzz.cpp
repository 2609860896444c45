// Mesh files: any text either makes a mesh whose triangles index its own vertices, or is an asset
// error.

#include <cstdlib>

#include "fuzz/FuzzEngine.h"
#include "platform/core/Assets.h"
#include "platform/render/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        std::shared_ptr<Pelk::Mesh> mesh =
            Pelk::Mesh::FromJson(Fuzzing::Text(data, size), "assets/meshes/Fuzz.json");
        for (std::uint32_t index : mesh->triangles())
            if (index >= mesh->vertexCount()) std::abort();
    } catch (const Pelk::AssetError&) {
    }
    return 0;
}
