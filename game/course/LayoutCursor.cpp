/*
 * Walks a fixed grid once at start and gives each cell the next sprite until the list runs out.
 */
#include "game/course/LayoutCursor.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"

using namespace Pelk;

void LayoutCursor::OnStart() {
    std::size_t n = 0;
    for (int c = -6; c <= 5; ++c) {
        for (int r = -2; r <= 1; ++r) {
            // One line per cell, so the log shows where the sprites ran out.
            Debug::Log(std::to_string(n));
            // `n` stops at the list's size, so with 5 sprites the log reads 0 to 4, then 5 for the
            // other 43 cells.
            if (n >= sprites.size()) continue;
            const AssetRef<Sprite>& sprite = sprites[n];
            SceneObject& cell = object().scene()->CreateObject(sprite ? sprite->name : std::string());
            cell.AddComponent<SpriteRenderer>().SetSprite(sprite.asset);
            cell.transform().SetPosition({static_cast<float>(c) * 1.2f, static_cast<float>(r) * 1.7f, 0.0f});
            ++n;
        }
    }
}
