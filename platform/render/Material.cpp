/*
 * Builds materials from JSON and shares them. LoadAsset asks the current engine's asset store for
 * a path and supplies FromJson as the loader. FromJson checks each field's type before copying it,
 * so the first bad one throws AssetError and no partly filled material is returned. Default
 * bypasses the store.
 */
#include "platform/render/Material.h"

#include "platform/core/Assets.h"
#include "platform/core/EngineContext.h"
#include "platform/core/JsonText.h"

namespace Pelk {

std::shared_ptr<Material> Material::FromJson(const std::string& text, const std::string& file) {
    using nlohmann::json;
    const std::shared_ptr<const json> parsed = ParseAssetJsonShared(text, file);
    // This refers into the shared document, which `parsed` keeps alive through the loop.
    const json& doc = *parsed;
    if (!doc.is_object()) throw AssetError(file + ": expected an object");
    auto m = std::make_shared<Material>();
    // The file name stands unless a "name" field replaces it below.
    m->name = file;
    for (auto& [key, value] : doc.items()) {
        if (key == "color") {
            if (!value.is_array() || (value.size() != 3 && value.size() != 4))
                throw AssetError(file + ": /color: expected 3 or 4 numbers");
            // Alpha starts at 1, so three numbers such as [0.2, 0.4, 0.6] give an opaque colour.
            float c[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_number())
                    throw AssetError(file + ": /color/" + std::to_string(i) + ": expected a number");
                c[i] = value[i].get<float>();
            }
            m->color = {c[0], c[1], c[2], c[3]};
        } else if (key == "texture") {
            if (!value.is_string()) throw AssetError(file + ": /texture: expected a path");
            m->mainTexture.path = value.get<std::string>();
            m->mainTexture.asset = Sprite::LoadAsset(m->mainTexture.path);
        } else if (key == "lit") {
            if (!value.is_boolean()) throw AssetError(file + ": /lit: expected true or false");
            m->lit = value.get<bool>();
        } else if (key == "name") {
            if (!value.is_string()) throw AssetError(file + ": /name: expected a text");
            m->name = value.get<std::string>();
        } else {
            throw AssetError(file + ": /" + key + ": unknown material field");
        }
    }
    return m;
}

std::shared_ptr<Material> Material::LoadAsset(const std::string& path) {
    AssetStore& store = *EngineContext::Current().assets;
    return store.Cached<Material>(path, [&] { return FromJson(store.ReadText(path), path); });
}

std::shared_ptr<Material> Material::Default() {
    // Built on the first call and shared by every caller, so a change made through one pointer
    // shows in all.
    static const std::shared_ptr<Material> m = std::make_shared<Material>(Color::white(), "Default");
    return m;
}

}  // namespace Pelk
