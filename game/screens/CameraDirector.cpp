#include "game/screens/CameraDirector.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/course/FinishTrigger.h"
#include "game/course/Gate.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/launch/CharController.h"
#include "game/screens/GameFeel.h"
#include "game/screens/UIManager.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void CameraDirector::Reflect(FieldVisitor& v) {
    v("focus", focus);
    v("cameraTransform", cameraTransform);
    v("lookAt", lookAt);
    v("smoothTime", smoothTime);
    v("followZoom", followZoom);
    v("failZoom", failZoom);
    v("lowest", lowest);
    v("highest", highest);
    v("gateFade", gateFade);
    v("gateGone", gateGone);
}

void CameraDirector::OnStart() {
    _home = transform().position();
    _smoothed = _home;
    if (cameraTransform) _cameraHome = cameraTransform->localPosition();
}

bool CameraDirector::Following() const {
    const GameFeel* feel = GameFeel::I.Get();
    return GameManager::isRunning || (feel && feel->slowMotion());
}

Vector3 CameraDirector::WantedLook() const {
    Vector3 wide = _home + lookAt;
    if (const GameFeel* feel = GameFeel::I.Get(); feel && feel->slowMotion() && feel->markedCharacter()) {
        const CharController& failing = *feel->markedCharacter();
        if (failing.ragdollHip) return failing.ragdollHip->transform().position();
    }
    LevelHandler* handler = LevelHandler::I.Get();
    Level* level = handler ? handler->GetLevel() : nullptr;
    if (!level) return wide;
    if (_charactersOf.Get() != level) {
        _characters.clear();
        for (CharController* c : level->object().GetComponentsInChildren<CharController>(true))
            _characters.emplace_back(c);
        _gates.clear();
        for (Gate* g : level->object().GetComponentsInChildren<Gate>(true)) {
            GateLooks& looks = _gates.emplace_back();
            looks.gate = g;
            for (Renderer* r : g->object().GetComponentsInChildren<Renderer>(true)) {
                const Material& own = r->drawnMaterial();
                looks.looks.push_back({r, r->material, std::make_shared<Material>(own), own.color.a});
            }
        }
        _finish = nullptr;
        _charactersOf = level;
    }
    const FinishTrigger* finish = nullptr;
    if (level->lsChars.empty()) {
        // The last ones are on their way: the finish, where they come down.
        if (!_finish) _finish = level->object().GetComponentInChildren<FinishTrigger>();
        finish = _finish.Get();
        if (!finish) return wide;
    }
    const UIManager* ui = UIManager::I.Get();
    Vector3 sum;
    int flying = 0;
    for (const Ref<CharController>& ref : _characters) {
        CharController* c = ref.Get();
        if (!c) continue;
        if (!c->ragdollChar || !c->ragdollChar->activeSelf() || !c->ragdollHip) continue;
        if (ui && !ui->FindAndAddList(c)) continue;  // already in the finish
        sum += c->ragdollHip->transform().position();
        ++flying;
    }
    if (finish) {
        // Half way from the last ones still in the air to the finish: rushing ahead to the finish
        // alone, the camera would meet them on their way down.
        const Vector3 at = finish->transform().position();
        return flying == 0 ? at : Vector3::Lerp(sum / static_cast<float>(flying), at, 0.5f);
    }
    if (flying == 0) return wide;
    // Between the flight and the course ahead of it, so where they go stays in view.
    return Vector3::Lerp(sum / static_cast<float>(flying), wide, 0.3f);
}

float CameraDirector::GateShown(const Gate& gate) const {
    for (const GateLooks& g : _gates)
        if (g.gate.Get() == &gate) return g.shown;
    return -1.0f;
}

void CameraDirector::FadeGatesNear(Vector3 camera) {
    for (GateLooks& g : _gates) {
        const Gate* gate = g.gate.Get();
        if (!gate) continue;
        float shown = 1.0f;
        if (const BoxCollider* box = gate->GetComponent<BoxCollider>()) {
            // The camera's distance to the gate's box (its posts and bar stand a little outside
            // the trigger), measured in the gate's own frame.
            const Transform& t = gate->transform();
            const Vector3 scale = t.lossyScale();
            const Vector3 d = Quaternion::Inverse(t.rotation()) * (camera - t.position());
            const float margin = 0.3f;
            const float ox =
                std::max(0.0f, std::fabs(d.x) - std::fabs(box->size.x * scale.x) * 0.5f - margin);
            const float oy =
                std::max(0.0f, std::fabs(d.y) - std::fabs(box->size.y * scale.y) * 0.5f - margin);
            const float oz = std::max(0.0f, std::fabs(d.z) - std::fabs(box->size.z * scale.z) * 0.5f);
            const float distance = std::sqrt(ox * ox + oy * oy + oz * oz);
            const float f =
                std::clamp((distance - gateGone) / std::max(gateFade - gateGone, 1e-3f), 0.0f, 1.0f);
            shown = f * f * (3.0f - 2.0f * f);
        }
        if (shown == g.shown) continue;
        g.shown = shown;
        // Only the material object drawn is swapped (its path stays the gate's own): no
        // allocation while the camera flies.
        for (FadedLook& look : g.looks) {
            Renderer* r = look.renderer.Get();
            if (!r || !look.faded) continue;
            if (shown >= 1.0f) {
                r->material.asset = look.own.asset;
                continue;
            }
            look.faded->color.a = look.baseAlpha * shown;
            r->material.asset = look.faded;
        }
    }
}

void CameraDirector::OnFrame() {
    const bool following = Following();
    Vector3 wanted = _home;
    if (following) {
        Vector3 look = WantedLook();
        look.y = std::clamp(look.y, lowest, highest);
        if (focus) focus->SetPosition(look - lookAt);
        // The rig follows only while the level runs; the slow beat after the failing contact
        // comes when it has stopped, so the camera goes to the failing body by itself.
        Transform* rig = transform().parent();
        wanted = GameManager::isRunning && rig ? rig->position() : look - lookAt;
    }
    // Frame-rate independent easing on real time: in the slow beat the camera still swings to the
    // failing body while everything else crawls.
    float k = smoothTime > 0.0f ? 1.0f - std::exp(-Time::unscaledDeltaTime() / smoothTime) : 1.0f;
    _smoothed = _smoothed + (wanted - _smoothed) * k;
    bool close = following && Vector3::Distance(wanted, _home) > 0.5f;
    const GameFeel* feel = GameFeel::I.Get();
    float zoomTo = close ? (feel && feel->slowMotion() ? failZoom : followZoom) : 1.0f;
    _zoom += (zoomTo - _zoom) * k;
    transform().SetPosition(_smoothed);
    if (cameraTransform) {
        cameraTransform->SetLocalPosition(lookAt + (_cameraHome - lookAt) * _zoom);
        FadeGatesNear(cameraTransform->position());
    }
}
