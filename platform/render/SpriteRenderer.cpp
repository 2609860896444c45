/*
 * Works out a sprite's world size: 200 by 50 pixels at 100 per unit give 2 by 0.5.
 */
#include "platform/render/SpriteRenderer.h"

namespace Pelk {

Vector2 SpriteRenderer::size() const {
    const Sprite* s = sprite.Get();
    if (!s || s->width <= 0 || s->height <= 0) return Vector2::zero();
    float ppu = s->pixelsPerUnit > 0.0f ? s->pixelsPerUnit : 100.0f;
    return {static_cast<float>(s->width) / ppu, static_cast<float>(s->height) / ppu};
}

}  // namespace Pelk
