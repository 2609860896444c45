#include "game/screens/GestureHand.h"

#include <cmath>

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"

using namespace Pelk;

namespace {

// The parts of one loop, as shares of it: come down, press, hold, drag, lift.
constexpr float kPress = 0.15f;
constexpr float kHold = 0.35f;
constexpr float kDrag = 0.8f;

float Between(float t, float from, float to) {
    return std::clamp((t - from) / (to - from), 0.0f, 1.0f);
}

float SmoothStep(float t) {
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void GestureHand::Reflect(FieldVisitor& v) {
    v("group", group);
    v("hand", hand);
    v("ring", ring);
    v("loopSeconds", loopSeconds);
    v("dragDistance", dragDistance);
    v("fadeSeconds", fadeSeconds);
}

void GestureHand::OnStart() {
    if (auto* layout = GetComponent<RectLayout>()) _home = layout->anchoredPosition();
    // Only the first level teaches; elsewhere the gesture never shows.
    if (SaveLoadManager::GetLevel() != 0) {
        _done = true;
        object().SetActive(false);
        return;
    }
    if (UiGroup* g = group.Get()) g->SetAlpha(0.0f);
    Pose(0.0f);
}

bool GestureHand::Wanted() {
    if (!GameManager::isRunning) return false;
    const LevelHandler* handler = LevelHandler::I.Get();
    const Level* level = handler ? handler->GetLevel() : nullptr;
    if (!level) return false;
    const int row = static_cast<int>(level->lsChars.size());
    if (_row < 0) _row = row;
    // The row shrinks as the first character leaves the launcher.
    if (row < _row) _done = true;
    return !_done && !Engine::Current().input().pointerHeld();
}

void GestureHand::OnFrame() {
    const bool wanted = Wanted();
    const float step = fadeSeconds > 0.0f ? Time::deltaTime() / fadeSeconds : 1.0f;
    _shown = Mathf::MoveTowards(_shown, wanted ? 1.0f : 0.0f, step);
    if (wanted) _clock += Time::deltaTime();
    const float phase = loopSeconds > 0.0f ? std::fmod(_clock, loopSeconds) / loopSeconds : 0.0f;
    Pose(phase);
    // Each loop comes in where it starts and goes as the finger lifts, so the jump back is unseen.
    const float loop = Between(phase, 0.0f, 0.06f) * (1.0f - Between(phase, kDrag + 0.08f, 1.0f));
    if (UiGroup* g = group.Get()) g->SetAlpha(_shown * loop);
    if (_done && _shown <= 0.0f) object().SetActive(false);
}

void GestureHand::Pose(float phase) {
    const float press = Between(phase, 0.0f, kPress);
    const float lift = Between(phase, kDrag, 1.0f);
    const float drag = SmoothStep(Between(phase, kHold, kDrag));
    // Down to 85 % as the finger presses, back up as it lifts.
    const float scale = 1.0f - 0.15f * (press - lift);
    if (Transform* h = hand.Get()) h->SetLocalScale(Vector3::one() * scale);
    if (auto* layout = GetComponent<RectLayout>())
        layout->SetAnchoredPosition({_home.x + dragDistance * drag, _home.y + 30.0f * lift});
    if (UiImage* r = ring.Get()) {
        // The ring swells while the finger holds and fades as it lifts.
        const float hold = Between(phase, kPress, kHold);
        r->color.a = 0.9f * press * (1.0f - lift);
        r->transform().SetLocalScale(Vector3::one() * (0.6f + 0.4f * hold));
    }
}
