#include "platform/Install.h"
#include "platform/debug/DebugOverlay.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace Pelk {

void RenderModule::RegisterComponentTypes() {
    ComponentType::Register<Camera>();
    ComponentType::Register<Light>();
    ComponentType::Register<MeshRenderer>();
    ComponentType::Register<SkinnedMeshRenderer>();
    ComponentType::Register<SpriteRenderer>();
    ComponentType::Register<LineRenderer>();
    ComponentType::Register<ParticleBurst>();
}

void InstallRender(Engine& engine) {
    // Scenes name these types whether or not anything is drawn.
    RenderModule::RegisterComponentTypes();
    // The overlay's editor picks objects along the main camera's rays.
    DebugOverlay::SetViewRay([](Vector3 screen) -> std::optional<Ray> {
        Camera* camera = Camera::main();
        if (!camera) return std::nullopt;
        return camera->ScreenPointToRay(screen);
    });
    // Headless engines make no SDL video or GL call at all; cameras and renderers still work.
    if (engine.options().headless || RenderModule::Of(engine)) return;
    InstallWindow(engine);
    engine.AddModule(std::make_unique<RenderModule>(engine));
}

void InstallOffscreenRender(Engine& engine) {
    RenderModule::RegisterComponentTypes();
    if (RenderModule::Of(engine)) return;
    WindowOptions o;
    o.width = engine.options().screenWidth;
    o.height = engine.options().screenHeight;
    o.resizable = false;
    o.highDpi = false;
    o.vsync = false;
    // A hidden window is drawn only for its screenshots.
    o.hidden = true;
    o.offscreen = true;
    engine.AddModule(std::make_unique<RenderModule>(engine, o));
}

}  // namespace Pelk
