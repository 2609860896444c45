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
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"

using namespace Pelk;

void CameraDirector::Reflect(FieldVisitor& v) {
    v("focus", focus);
    v("cameraTransform", cameraTransform);
    v("lookAt", lookAt);
    v("smoothTime", smoothTime);
    v("followZoom", followZoom);
    v("failZoom", failZoom);
    v("failSmoothTime", failSmoothTime);
    v("failPitch", failPitch);
    v("failHoldAhead", failHoldAhead);
    v("failHoldAt", failHoldAt);
    v("characterFade", characterFade);
    v("characterGone", characterGone);
    v("characterFadeTime", characterFadeTime);
    v("lowest", lowest);
    v("highest", highest);
    v("gateFade", gateFade);
    v("gateGone", gateGone);
}

void CameraDirector::OnStart() {
    _home = transform().position();
    _smoothed = _home;
    if (cameraTransform) {
        _cameraHome = cameraTransform->localPosition();
        _cameraHomeRotation = cameraTransform->localRotation();
    }
}

const CharController* CameraDirector::Failing() const {
    const GameFeel* feel = GameFeel::I.Get();
    const CharController* failing = feel ? feel->markedCharacter() : nullptr;
    return failing && failing->ragdollHip ? failing : nullptr;
}

bool CameraDirector::Following() const {
    const GameFeel* feel = GameFeel::I.Get();
    return GameManager::isRunning || (feel && feel->slowMotion()) || Failing();
}

Vector3 CameraDirector::WantedLook() const {
    Vector3 wide = _home + lookAt;
    if (const CharController* failing = Failing()) {
        Vector3 at = failing->ragdollHip->transform().position();
        // Toward the end of the beat the body moves down, below where the fail panel's card
        // comes.
        if (GameFeel::I->slowMotionLeft() < kHoldBelowCardFrom) at += Vector3(0.0f, 0.0f, _failHold);
        return at;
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
            GatherLooks(g->object(), looks.looks);
        }
        _characterLooks.clear();
        for (const Ref<CharController>& c : _characters) {
            CharacterLooks& looks = _characterLooks.emplace_back();
            looks.character = c;
            GatherLooks(c->object(), looks.looks);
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

float CameraDirector::CharacterShown(const CharController& c) const {
    for (const CharacterLooks& l : _characterLooks)
        if (l.character.Get() == &c) return l.shown;
    return -1.0f;
}

void CameraDirector::GatherLooks(SceneObject& object, std::vector<FadedLook>& looks) {
    for (Renderer* r : object.GetComponentsInChildren<Renderer>(true)) {
        const Material& own = r->drawnMaterial();
        looks.push_back({r, r->material, std::make_shared<Material>(own), own.color.a});
    }
}

void CameraDirector::ShowLooks(std::vector<FadedLook>& looks, float shown) {
    for (FadedLook& look : looks) {
        Renderer* r = look.renderer.Get();
        if (!r || !look.faded) continue;
        // Gone altogether: not drawn at all (a faded part costs a draw of its own).
        if (shown <= 0.0f && r->enabled()) {
            r->SetEnabled(false);
            look.hidden = true;
        } else if (shown > 0.0f && look.hidden) {
            r->SetEnabled(true);
            look.hidden = false;
        }
        if (shown >= 1.0f) {
            if (r->material.asset == look.faded) r->material.asset = look.own.asset;
            continue;
        }
        if (r->material.asset != look.faded) {
            // What it wears now (a character is dressed after the level is gathered).
            look.own.asset = r->material.asset;
            const Material& own = r->drawnMaterial();
            look.faded->color = own.color;
            look.faded->mainTexture.asset = own.mainTexture.asset;
            look.faded->lit = own.lit;
            look.baseAlpha = own.color.a;
        }
        look.faded->color.a = look.baseAlpha * shown;
        r->material.asset = look.faded;
    }
}

namespace {

float Smoothstep(float from, float to, float x) {
    const float f = std::clamp((x - from) / std::max(to - from, 1e-3f), 0.0f, 1.0f);
    return f * f * (3.0f - 2.0f * f);
}

}  // namespace

void CameraDirector::FadeCharactersNear(Vector3 camera) {
    const Camera* lens = cameraTransform ? cameraTransform->object().GetComponent<Camera>() : nullptr;
    const CharController* failing = Failing();
    const float failingAt =
        failing ? Vector3::Distance(camera, failing->ragdollHip->transform().position()) : 0.0f;
    // A faded part is drawn on its own (whole ones together): characters fade in a few frames
    // and are then left out, rather than lingering half faded.
    const float step = characterFadeTime > 0.0f ? Time::unscaledDeltaTime() / characterFadeTime : 1.0f;
    for (CharacterLooks& l : _characterLooks) {
        const CharController* c = l.character.Get();
        if (!c) continue;
        // Thrown once its ragdoll form shows.
        const bool thrown = c->ragdollChar && c->ragdollChar->activeSelf() && c->ragdollHip;
        bool wanted = true;
        bool snap = false;
        if (c != failing) {
            // Waiting on the pad or in the row (its middle, a little above its feet), or thrown
            // (its hips): one the camera comes near gives way, such as the one just thrown from
            // the pad while the camera follows those ahead; framing the failing body (close),
            // those nearer the camera than it do. It comes back a little farther out than it
            // went, so it does not blink at the edge.
            const Vector3 at = thrown ? c->ragdollHip->transform().position()
                                      : c->transform().position() + Vector3(0.0f, 0.9f, 0.0f);
            const float d = Vector3::Distance(camera, at);
            // One put on the pad from the row this frame takes its look at once.
            snap = Vector3::Distance(at, l.lastAt) > 1.0f;
            l.lastAt = at;
            const float near = failing ? failingAt - 0.8f : characterGone;
            const float far = failing ? failingAt - 0.3f : characterFade;
            wanted = d > (l.wanted ? near : far);
            // Out of the view it stays whole.
            if (!wanted && lens) {
                const Vector3 v = lens->WorldToViewportPoint(at);
                if (v.z <= 0.0f || v.x < -0.25f || v.x > 1.25f || v.y < -0.4f || v.y > 1.4f) wanted = true;
            }
        }
        l.wanted = wanted;
        const float shown =
            snap ? (wanted ? 1.0f : 0.0f) : std::clamp(l.shown + (wanted ? step : -step), 0.0f, 1.0f);
        if (shown == l.shown) continue;
        l.shown = shown;
        ShowLooks(l.looks, shown);

        // Its counter goes with it, until the character lies counted in the finish: that counter
        // fades by itself.
        const UIManager* ui = UIManager::I.Get();
        if (TextLabel* label = c->yearLabel.Get(); label && (!ui || ui->FindAndAddList(c)))
            label->color.a = shown;
    }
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
            shown = Smoothstep(gateGone, gateFade, distance);
        }
        if (shown == g.shown) continue;
        g.shown = shown;
        ShowLooks(g.looks, shown);
        // Its sign goes with the glass: a whole sign over a faded gate reads as floating.
        if (TextLabel* sign = gate->text.Get()) {
            if (g.signAlpha < 0.0f) g.signAlpha = sign->color.a;
            sign->color.a = g.signAlpha * shown;
        }
    }
}

void CameraDirector::OnFrame() {
    const bool following = Following();
    const bool failing = Failing() != nullptr;
    Vector3 wanted = _home;
    if (following) {
        Vector3 look = WantedLook();
        // A failing body lying on the ground is looked at where it lies.
        if (!failing) look.y = std::clamp(look.y, lowest, highest);
        if (focus) focus->SetPosition(look - lookAt);
        // The rig follows only while the level runs; the slow beat after the failing contact
        // comes when it has stopped, so the camera goes to the failing body by itself.
        Transform* rig = transform().parent();
        wanted = GameManager::isRunning && rig ? rig->position() : look - lookAt;
    }
    // Frame-rate independent easing on real time: in the slow beat the camera still swings to the
    // failing body while everything else crawls.
    const float smoothing = failing ? failSmoothTime : smoothTime;
    float k = smoothing > 0.0f ? 1.0f - std::exp(-Time::unscaledDeltaTime() / smoothing) : 1.0f;
    _smoothed = _smoothed + (wanted - _smoothed) * k;
    bool close = following && Vector3::Distance(wanted, _home) > 0.5f;
    float zoomTo = failing ? failZoom : close ? followZoom : 1.0f;
    _zoom += (zoomTo - _zoom) * k;
    _tilt += ((failing ? 1.0f : 0.0f) - _tilt) * k;
    transform().SetPosition(_smoothed);
    if (cameraTransform) {
        // The camera keeps looking at the look point: tilting turns its offset from that point
        // with it.
        Quaternion rotation = _cameraHomeRotation;
        if (_tilt > 1e-4f) {
            const Vector3 home = _cameraHomeRotation.eulerAngles();
            rotation =
                Quaternion::Slerp(_cameraHomeRotation, Quaternion::Euler(failPitch, home.y, home.z), _tilt);
        }
        const Vector3 offset = rotation * Quaternion::Inverse(_cameraHomeRotation) * (_cameraHome - lookAt);
        cameraTransform->SetLocalRotation(rotation);
        cameraTransform->SetLocalPosition(lookAt + offset * _zoom);
        FadeGatesNear(cameraTransform->position());
        KeepFailingBodyLow();
    }
}

void CameraDirector::KeepFailingBodyLow() {
    const CharController* failing = Failing();
    if (!failing) {
        _failHold = failHoldAhead;
        return;
    }
    const GameFeel* feel = GameFeel::I.Get();
    const Camera* lens = cameraTransform->object().GetComponent<Camera>();
    if (!lens || (feel && feel->slowMotionLeft() >= kHoldBelowCardFrom)) return;
    // The card's share of the screen depends on its shape: the look point moves along the course
    // until the body shows at `failHoldAt` of the screen's height, whatever the aspect.
    const float y = lens->WorldToViewportPoint(failing->ragdollHip->transform().position()).y;
    if (!std::isfinite(y)) return;
    _failHold = std::clamp(_failHold + (y - failHoldAt) * 12.0f * Time::unscaledDeltaTime(), 0.0f, 8.0f);
}

void CameraDirector::OnLateFrame() {
    // After the frame's moves: a character put on the pad this frame is faded on the frame it
    // arrives.
    if (cameraTransform) FadeCharactersNear(cameraTransform->position());
}
