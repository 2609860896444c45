/*
 * Derives the overlay's size and placement from the engine's screen size, and keeps the canvas
 * listed in the UiModule between OnEnable and OnDisable. One number ties it together: size()
 * divides the screen by scaleFactor(), and ApplyLayout() writes the same factor as the transform's
 * scale, so the canvas rectangle covers the whole screen again.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UiModule.h"

namespace Pelk {

float Canvas::scaleFactor() const {
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        float s = scaler->scaleFactor();
        // A factor of zero, below zero or NaN falls through to 1, since size() divides by the
        // result.
        if (s > 0.0f) return s;
    }
    return 1.0f;
}

Vector2 Canvas::size() const {
    const Engine& engine = Engine::Of(*this);
    float s = scaleFactor();
    return {static_cast<float>(engine.screenWidth()) / s, static_cast<float>(engine.screenHeight()) / s};
}

// At factor 2 a 2160 by 3840 screen gives a size of 1080 by 1920 and a rectangle from (-540, -960)
// to (540, 960).
Rect Canvas::rect() const {
    Vector2 sz = size();
    return {-sz.x * 0.5f, -sz.y * 0.5f, sz.x, sz.y};
}

void Canvas::ApplyLayout() {
    const Engine& engine = Engine::Of(*this);
    float s = scaleFactor();
    Vector3 centre{static_cast<float>(engine.screenWidth()) * 0.5f,
                   static_cast<float>(engine.screenHeight()) * 0.5f, 0.0f};
    Transform& t = transform();
    if (t.position() != centre) t.SetPosition(centre);
    if (t.rotation() != Quaternion::identity()) t.SetRotation(Quaternion::identity());
    Vector3 scale{s, s, s};
    if (t.localScale() != scale) t.SetLocalScale(scale);
}

void Canvas::OnEnable() {
    UiModule::Of(Engine::Of(*this)).AddCanvas(*this);
    ApplyLayout();
}

void Canvas::OnDisable() {
    Engine* engine = Engine::Find(*this);
    if (auto* ui = engine ? engine->Module<UiModule>() : nullptr) ui->RemoveCanvas(*this);
}

}  // namespace Pelk
