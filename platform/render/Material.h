#pragma once

#include <memory>
#include <string>

#include "platform/core/Reflect.h"
#include "platform/math/Color.h"
#include "platform/ui/Sprite.h"

namespace Pelk {

/// How a surface looks: a colour, optionally multiplied by a picture. Shared by every renderer
/// that uses it; objects that share a mesh and a material are drawn together.
class Material {
  public:
    Material() = default;
    /// A plain material of colour `c`.
    explicit Material(Color c, std::string materialName = "Material")
        : name(std::move(materialName)), color(c) {}

    /// Its name: the asset path of a loaded material.
    std::string name = "Material";
    /// The surface colour, which multiplies the mesh's lighting.
    Color color = Color::white();
    /// A picture that multiplies the colour, when set (meshes map it by their texture coordinates).
    AssetRef<Sprite> mainTexture;
    /// Lit by the light and the ambient (true), or its colour as it is (false).
    bool lit = true;

    /// Drawn blended, after the opaque surfaces, when its colour is not fully opaque.
    [[nodiscard]] bool transparent() const { return color.a < 0.999f; }

    /// A material file below assets/ ("render-test/materials/red.json": {"color": [r, g, b, a],
    /// "texture": "render-test/checker.png", "lit": true}), loaded once; throws AssetError.
    static std::shared_ptr<Material> LoadAsset(const std::string& path);
    /// Reads a material from JSON text; `file` names it in errors.
    static std::shared_ptr<Material> FromJson(const std::string& text, const std::string& file);
    /// The plain white material renderers without one are drawn with.
    static std::shared_ptr<Material> Default();
};

}  // namespace Pelk
