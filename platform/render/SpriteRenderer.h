#pragma once

#include "platform/math/Color.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Sprite.h"

namespace Pelk {

/// A picture standing in the scene: a rectangle of the sprite's size in world units (its pixels
/// over `pixelsPerUnit`), centred on the object and facing along its back (-z) axis, so a default
/// camera looking along +z sees it. Drawn blended, tinted by `color`.
class SpriteRenderer : public Renderer {
    PELK_COMPONENT(SpriteRenderer)
  public:
    SpriteRenderer() { castShadows = false; }

    /// The picture drawn, shared with every renderer of the same path.
    AssetRef<Sprite> sprite;
    /// Multiplies the picture's colours (its alpha the picture's opacity).
    Color color = Color::white();
    ///@{
    /// Mirrors the picture left to right, or upside down.
    bool flipX = false;
    bool flipY = false;
    ///@}

    /// Draws another picture.
    void SetSprite(std::shared_ptr<Sprite> s) {
        sprite.path = s ? s->path : std::string();
        sprite.asset = std::move(s);
    }
    /// The rectangle's width and height in world units (before the object's scale).
    [[nodiscard]] Vector2 size() const;

    void Reflect(FieldVisitor& v) override {
        Renderer::Reflect(v);
        v("sprite", sprite);
        v("color", color);
        v("flipX", flipX);
        v("flipY", flipY);
    }
};

}  // namespace Pelk
