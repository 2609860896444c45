#include "platform/Install.h"
#include "platform/loop/Engine.h"
#include "platform/render/RenderModule.h"

namespace Pelk {

void InstallRender(Engine& engine) {
    // Headless engines make no SDL video or GL call at all; cameras and renderers still work.
    if (engine.options().headless) return;
    engine.AddModule(std::make_unique<RenderModule>(engine));
}

}  // namespace Pelk
