#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/loop/Engine.h"

namespace Pelk {

float CanvasScaler::ScaleFor(Vector2 screen, Vector2 reference, float match) {
    if (!(screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f)) return 1.0f;
    match = Mathf::Clamp01(match);
    // Blend on a log scale: matching halfway between a screen twice as wide and one as high as the
    // reference gives sqrt(2), not 1.5.
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float CanvasScaler::scaleFactor() const {
    const Engine& engine = Engine::Of(*this);
    return ScaleFor({static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())},
                    referenceResolution, matchWidthOrHeight);
}

}  // namespace Pelk
