/*
 * Fades the touch marker by scaling its image's alpha: each frame Wanted picks the direction,
 * OnFrame moves _shown between 0 and 1, and Apply multiplies it into the alpha that OnStart
 * stored.
 */
#include "game/screens/HandMarker.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/screens/UIManager.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"

void HandMarker::Reflect(Pelk::FieldVisitor& v) {
    v("fadeIn", fadeIn);
    v("fadeOut", fadeOut);
}

bool HandMarker::Wanted() {
    if (!GameManager::isRunning || !Pelk::Engine::Current().input().pointerHeld()) return false;
    // The end panels come up a moment after the run stops; never under one of them either.
    UIManager* ui = UIManager::I.Get();
    if (!ui) return true;
    const Pelk::UiGroup* panel = ui->GetActivePanel();
    return !panel || (panel != ui->GetPanel().success.Get() && panel != ui->GetPanel().fail.Get());
}

void HandMarker::OnStart() {
    // Read before Apply first writes the colour; afterwards the image holds the scaled alpha and
    // the authored one is lost.
    if (auto* image = GetComponent<Pelk::UiImage>()) _opaque = image->color.a;
    _shown = 0.0f;
    Apply();
}

void HandMarker::OnFrame() {
    const float dt = Pelk::Time::unscaledDeltaTime();
    // A 0.016 s frame over a fadeIn of 0.08 adds 0.2, so five frames show it fully; a time of zero
    // or less jumps straight there.
    if (Wanted())
        _shown = fadeIn > 0.0f ? std::min(1.0f, _shown + dt / fadeIn) : 1.0f;
    else
        _shown = fadeOut > 0.0f ? std::max(0.0f, _shown - dt / fadeOut) : 0.0f;
    Apply();
}

void HandMarker::Apply() {
    if (auto* image = GetComponent<Pelk::UiImage>()) image->color.a = _opaque * _shown;
}
