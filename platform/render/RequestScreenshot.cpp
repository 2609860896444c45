/*
 * Passes a screenshot request to the engine's render module; true means it was queued, not
 * written.
 */
#include "platform/Install.h"
#include "platform/render/RenderModule.h"

namespace Pelk {

bool RequestScreenshot(Engine& engine, const std::string& path) {
    RenderModule* r = RenderModule::Of(engine);
    if (!r) return false;
    r->RequestScreenshot(path);
    return true;
}

}  // namespace Pelk
