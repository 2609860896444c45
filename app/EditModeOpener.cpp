#include "app/EditModeOpener.h"

#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/debug/DebugOverlay.h"
#include "platform/debug/LevelEditor.h"
#include "platform/loop/Engine.h"
#include "platform/render/RenderModule.h"

namespace {

/// Keeps the editor on the level on screen.
void FollowLevel(Pelk::Engine& engine, Pelk::DebugOverlay& overlay) {
    Level* level = LevelHandler::I ? LevelHandler::I->GetLevel() : nullptr;
    if (!level || overlay.editor().root() == &level->object()) return;
    std::string name = engine.assets().TemplateNamed(level->object().name);
    if (name.empty()) return;
    try {
        overlay.editor().Open(level->object(), "templates/" + name + ".json");
    } catch (const std::exception& e) {
        engine.log().Error(std::string("level editor: ") + e.what());
    }
}

/// Edit mode, opened on the level's first gate, ready to move it.
void StartEditing(Pelk::DebugOverlay& overlay) {
    overlay.SetEditMode(true);
    for (auto& part : overlay.editor().root()->children())
        if (part->name.find("Gate") != std::string::npos) {
            overlay.Select(part.get());
            break;
        }
}

}  // namespace

bool EditModeOpener::AfterFrame() {
    auto* render = Pelk::RenderModule::Of(_engine);
    if (!render) return true;
    if (_edit && !_shown) {
        render->ShowDebugOverlay(true);
        _shown = true;
    }
    Pelk::DebugOverlay* overlay = render->debugOverlay();
    if (!overlay) return true;
    FollowLevel(_engine, *overlay);
    // Edit mode starts once the menu has faded in over the level.
    if (_edit && !_started && overlay->editor().open() && _engine.time() >= 0.25) {
        _started = true;
        StartEditing(*overlay);
    }
    return true;
}
