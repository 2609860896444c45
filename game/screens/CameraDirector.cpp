#include "game/screens/CameraDirector.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/course/FinishTrigger.h"
#include "game/course/Gate.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/launch/CharController.h"
#include "game/preview/AimGuide.h"
#include "game/screens/GameFeel.h"
#include "game/screens/UIManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/TextLabel.h"

using namespace Pelk;

void CameraDirector::Reflect(FieldVisitor& v) {
    v("focus", focus);
    v("cameraTransform", cameraTransform);
    v("lookAt", lookAt);
    v("smoothTime", smoothTime);
    v("failSmoothTime", failSmoothTime);
    v("rowAngles", rowAngles);
    v("landingAngles", landingAngles);
    v("failAngles", failAngles);
    v("failPanelAngles", failPanelAngles);
    v("rowNearest", rowNearest);
    v("failNearest", failNearest);
    v("failBand", failBand);
    v("landingGhost", landingGhost);
    v("landingNear", landingNear);
    v("shakeMetres", shakeMetres);
    v("shakeDecay", shakeDecay);
    v("characterFade", characterFade);
    v("characterGone", characterGone);
    v("characterFadeTime", characterFadeTime);
    v("gateFade", gateFade);
    v("gateGone", gateGone);
}

void CameraDirector::Shake(float strength) {
    CameraDirector* director = I.Get();
    if (!director || !SaveLoadManager::HasShake()) return;
    director->_shake = std::clamp(std::max(director->_shake, strength), 0.0f, 1.0f);
}

void CameraDirector::OnStart() {
    I = this;
    if (cameraTransform) {
        _wantedPosition = cameraTransform->position();
        _wantedRotation = cameraTransform->rotation();
    }
}

const CharController* CameraDirector::Failing() const {
    const GameFeel* feel = GameFeel::I.Get();
    const CharController* failing = feel ? feel->markedCharacter() : nullptr;
    return failing && failing->ragdollHip ? failing : nullptr;
}

Vector3 CameraDirector::Frame(const std::vector<Vector3>& points, Quaternion rotation,
                              const std::array<float, 4>& window, float tanHalf, float aspect,
                              float nearest) {
    if (points.empty()) return {};
    Vector3 mid;
    for (const Vector3& p : points) mid += p;
    mid = mid / static_cast<float>(points.size());
    const Quaternion inverse = Quaternion::Inverse(rotation);
    const float tanWide = tanHalf * aspect;
    const float u0 = 2.0f * window[0] - 1.0f, v0 = 2.0f * window[1] - 1.0f;
    const float u1 = 2.0f * window[2] - 1.0f, v1 = 2.0f * window[3] - 1.0f;
    float cx = 0.0f, cy = 0.0f;
    // At distance d behind the middle, the sideways and upward shifts that keep every point in the
    // window form a range each; d fits once both ranges are not empty (and stay so farther back).
    auto fits = [&](float d) {
        float loX = -1e30f, hiX = 1e30f, loY = -1e30f, hiY = 1e30f;
        for (const Vector3& p : points) {
            const Vector3 l = inverse * (p - mid);
            const float depth = l.z + d;
            if (depth < 0.5f) return false;
            loX = std::max(loX, l.x - u1 * depth * tanWide);
            hiX = std::min(hiX, l.x - u0 * depth * tanWide);
            loY = std::max(loY, l.y - v1 * depth * tanHalf);
            hiY = std::min(hiY, l.y - v0 * depth * tanHalf);
        }
        if (loX > hiX || loY > hiY) return false;
        cx = 0.5f * (loX + hiX);
        cy = 0.5f * (loY + hiY);
        return true;
    };
    float lo = std::max(nearest, 0.5f), hi = lo;
    if (!fits(lo)) {
        while (!fits(hi) && hi < 500.0f) {
            lo = hi;
            hi *= 1.5f;
        }
        for (int i = 0; i < 24; ++i) {
            const float m = 0.5f * (lo + hi);
            (fits(m) ? hi : lo) = m;
        }
        lo = hi;
        fits(lo);
    }
    return mid + rotation * Vector3(cx, cy, -lo);
}

bool CameraDirector::Crosses(const MeshRenderer& r, Vector3 from, Vector3 to) {
    const Mesh* mesh = r.drawnMesh();
    if (!mesh) return false;
    const Transform& t = r.transform();
    const Vector3 a = t.InverseTransformPoint(from), b = t.InverseTransformPoint(to);
    const Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    // Short of the end: the point itself lies on a surface.
    float t0 = 0.0f, t1 = 0.97f;
    const float start[3] = {a.x, a.y, a.z}, d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float mn[3] = {lo.x, lo.y, lo.z}, mx[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (start[i] < mn[i] || start[i] > mx[i]) return false;
            continue;
        }
        float n = (mn[i] - start[i]) / d[i], f = (mx[i] - start[i]) / d[i];
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

namespace {

bool Under(const Transform* t, const Transform* root) {
    for (; t; t = t->parent())
        if (t == root) return true;
    return false;
}

Quaternion Angles(Vector2 pitchYaw) {
    return Quaternion::Euler(pitchYaw.x, pitchYaw.y, 0.0f);
}

// Thrown once its ragdoll form shows.
bool Thrown(const CharController& c) {
    return c.ragdollChar && c.ragdollChar->activeSelf() && c.ragdollHip;
}

}  // namespace

void CameraDirector::Gather(Level& level) {
    _characters.clear();
    for (CharController* c : level.object().GetComponentsInChildren<CharController>(true))
        _characters.emplace_back(c);
    _finish = level.object().GetComponentInChildren<FinishTrigger>();
    const Transform* finishRoot = _finish ? _finish->transform().parent() : nullptr;
    _finishSign = nullptr;
    if (finishRoot)
        for (TextLabel* sign : finishRoot->object().GetComponentsInChildren<TextLabel>(true))
            if (sign->object().name == "Finish Sign") _finishSign = &sign->transform();
    _gates.clear();
    for (Gate* g : level.object().GetComponentsInChildren<Gate>(true)) {
        GateLooks& looks = _gates.emplace_back();
        looks.gate = g;
        GatherLooks(g->object(), looks.looks);
        for (MeshRenderer* r : g->object().GetComponentsInChildren<MeshRenderer>(true))
            looks.parts.emplace_back(r);
    }
    // The rest of the course (posts, paddles, spinners, crates): each part of the level's own that
    // is neither the finish, a gate nor a character may stand before the finish.
    for (MeshRenderer* r : level.object().GetComponentsInChildren<MeshRenderer>(true)) {
        const Transform* t = &r->transform();
        if ((finishRoot && Under(t, finishRoot)) || r->object().GetComponentInParent<CharController>() ||
            r->object().GetComponentInParent<Gate>())
            continue;
        GateLooks& looks = _gates.emplace_back();
        looks.parts.emplace_back(r);
        const Material& own = r->drawnMaterial();
        looks.looks.push_back({r, r->material, std::make_shared<Material>(own), own.color.a});
    }
    _characterLooks.clear();
    for (const Ref<CharController>& c : _characters) {
        CharacterLooks& looks = _characterLooks.emplace_back();
        looks.character = c;
        GatherLooks(c->object(), looks.looks);
    }
    _floor.clear();
    if (_finish) {
        const Transform& zone = _finish->transform();
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j)
                _floor.push_back(zone.TransformPoint(Vector3(-0.4f + 0.2f * static_cast<float>(i), -0.45f,
                                                             -0.4f + 0.2f * static_cast<float>(j))));
    }
    SceneObject* guide = object().scene() ? object().scene()->Find("Aim Guide") : nullptr;
    _aimGuide = guide ? guide->GetComponent<AimGuide>() : nullptr;
    SceneObject* pad = object().scene() ? object().scene()->Find("Launch Pad") : nullptr;
    _pad = pad ? &pad->transform() : nullptr;
    _landing = false;
    _charactersOf = &level;
}

bool CameraDirector::Nearing() const {
    if (!_finish) return false;
    const Vector3 goal = _finish->transform().position();
    for (const Ref<CharController>& ref : _characters) {
        const CharController* c = ref.Get();
        if (!c || !Thrown(*c)) continue;
        Vector3 d = c->ragdollHip->transform().position() - goal;
        d.y = 0.0f;
        if (d.magnitude() < landingNear) return true;
    }
    return false;
}

const Camera* CameraDirector::Lens() {
    // Looked up once: the camera stays on its object for the scene's life.
    if (!_lens && cameraTransform) _lens = cameraTransform->object().GetComponent<Camera>();
    return _lens.Get();
}

void CameraDirector::Want(Level* level) {
    const Camera* lens = Lens();
    if (!lens || !level) return;
    if (_charactersOf.Get() != level) Gather(*level);
    const float tanHalf = std::tan(0.5f * lens->fieldOfView * Mathf::Deg2Rad);
    const float aspect = lens->aspect();
    _points.clear();
    auto launcher = [&] {
        if (!_pad) return;
        const Vector3 at = _pad->position();
        const float half = 0.5f * _pad->lossyScale().y;
        _points.push_back(at + Vector3(0.0f, half + 2.2f, 0.0f));
        _points.push_back(at - Vector3(0.0f, half, 0.0f));
    };
    auto row = [&] {
        for (const Ref<CharController>& ref : level->lsChars)
            if (const CharController* c = ref.Get()) {
                // The whole body, shoulders and all: a row framed by its middles runs half a
                // character off the screen's edge.
                const Vector3 feet = c->transform().position();
                for (float x : {-0.4f, 0.4f})
                    for (float z : {-0.4f, 0.4f}) {
                        _points.push_back(feet + Vector3(x, 0.0f, z));
                        _points.push_back(feet + Vector3(x, 1.9f, z));
                    }
            }
    };
    const UIManager* ui = UIManager::I.Get();
    auto flying = [&] {
        const Vector3 pad = _pad ? _pad->position() : Vector3();
        for (const Ref<CharController>& ref : _characters) {
            const CharController* c = ref.Get();
            if (!c || !Thrown(*c)) continue;
            if (ui && !ui->FindAndAddList(c)) continue;  // already in the finish
            const Vector3 hip = c->ragdollHip->transform().position();
            // One flying off the course is let go.
            if (hip.y > -3.0f && Vector3::Distance(hip, pad) < 40.0f) _points.push_back(hip);
        }
    };
    auto finish = [&](float above) {
        if (!_finish) return;
        const Transform& zone = _finish->transform();
        for (float x : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                const Vector3 corner = zone.TransformPoint(Vector3(x, -0.45f, z));
                _points.push_back(corner);
                if (above > 0.0f) _points.push_back(corner + Vector3(0, above, 0));
            }
        // Its sign's width, where it stands out to a side (cut by the screen's edge it misreads),
        // taken at the floor's height: its own height would pull the camera far back.
        if (const Transform* sign = _finishSign.Get(); sign && above > 0.0f) {
            const float floor = zone.TransformPoint(Vector3(0.0f, -0.45f, 0.0f)).y;
            for (float x : {-1.9f, 1.9f}) {
                const Vector3 at = sign->position();
                _points.push_back(Vector3(at.x + x, floor, at.z));
            }
        }
    };

    Quaternion rotation;
    std::array<float, 4> window{0.05f, 0.06f, 0.95f, 0.84f};
    float nearest = rowNearest;
    if (const CharController* failing = Failing()) {
        const Vector3 hip = failing->ragdollHip->transform().position();
        const GameFeel* feel = GameFeel::I.Get();
        if (feel && feel->slowMotion() && feel->slowMotionLeft() >= kPullBackFrom) {
            // Close on the body for the slow beat.
            for (float x : {-0.9f, 0.9f})
                for (float y : {-0.6f, 0.9f}) _points.push_back(hip + Vector3(x, y, 0.0f));
            rotation = Angles(failAngles);
            window = {0.3f, 0.36f, 0.7f, 0.64f};
            nearest = failNearest;
        } else {
            // Back over the throw: the launcher, the body and the way between below the card.
            launcher();
            _points.push_back(hip + Vector3(0.0f, 0.4f, 0.0f));
            _points.push_back(hip - Vector3(0.0f, 0.3f, 0.0f));
            rotation = Angles(failPanelAngles);
            window = {0.07f, 0.05f, 0.93f, std::max(0.1f, failBand - 0.04f)};
            nearest = 5.0f;
        }
    } else {
        // The landings begin once the row is empty, or as the first flight nears the finish (the
        // camera is there for its arrival).
        if (GameManager::isRunning && (!(ui && ui->lsChar.empty()) || level->lsChars.empty() || Nearing()))
            _landing = true;
        if (_landing) {
            finish(1.2f);
            flying();
            if (!level->lsChars.empty()) {
                row();
                launcher();
            }
            rotation = Angles(landingAngles);
            // Wide margins at the sides: the row stays whole while the camera eases after a
            // framing that widens and narrows with the flights.
            window = {0.12f, 0.08f, 0.9f, 0.8f};
            nearest = 6.0f;
        } else if (!GameManager::isRunning) {
            // The main menu: the crowd and the course between the title and the play button.
            row();
            launcher();
            finish(0.0f);
            rotation = Angles(rowAngles);
            window = {0.05f, 0.32f, 0.95f, 0.78f};
        } else {
            row();
            launcher();
            flying();
            // While the player aims, where the throw will go shows too.
            if (const AimGuide* guide = _aimGuide.Get(); guide && guide->shown())
                for (std::size_t i = 0; i < guide->path().size(); i += 6) _points.push_back(guide->path()[i]);
            rotation = Angles(rowAngles);
        }
    }
    _wantedRotation = rotation;
    _wantedPosition = Frame(_points, rotation, window, tanHalf, aspect, nearest);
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
    const Camera* lens = Lens();
    const CharController* failing = Failing();
    const float failingAt =
        failing ? Vector3::Distance(camera, failing->ragdollHip->transform().position()) : 0.0f;
    // A faded part is drawn on its own (whole ones together): characters fade in a few frames
    // and are then left out, rather than lingering half faded.
    const float step = characterFadeTime > 0.0f ? Time::unscaledDeltaTime() / characterFadeTime : 1.0f;
    for (CharacterLooks& l : _characterLooks) {
        const CharController* c = l.character.Get();
        if (!c) continue;
        const bool thrown = Thrown(*c);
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

bool CameraDirector::Hides(const std::vector<Ref<MeshRenderer>>& parts, Vector3 wanted,
                           Vector3 camera) const {
    if (_floor.empty()) return false;
    // Every sight line from either camera to the floor lies in this box: a part wholly outside it
    // hides nothing, and most of the course is (no 50 casts for it).
    Vector3 lo = Vector3::Min(wanted, camera), hi = Vector3::Max(wanted, camera);
    for (const Vector3& p : _floor) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    for (const Ref<MeshRenderer>& ref : parts) {
        const MeshRenderer* r = ref.Get();
        const Mesh* mesh = r ? r->drawnMesh() : nullptr;
        if (!mesh || !r->object().activeInHierarchy()) continue;
        const Transform& t = r->transform();
        const Vector3 scale = t.lossyScale();
        const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        const Vector3 middle = t.TransformPoint((mesh->boundsMin() + mesh->boundsMax()) * 0.5f);
        const float radius = 0.5f * (mesh->boundsMax() - mesh->boundsMin()).magnitude() * largest;
        if (middle.x + radius < lo.x || middle.x - radius > hi.x || middle.y + radius < lo.y ||
            middle.y - radius > hi.y || middle.z + radius < lo.z || middle.z - radius > hi.z)
            continue;
        for (const Vector3& p : _floor)
            if (Crosses(*r, wanted, p) || Crosses(*r, camera, p)) return true;
    }
    return false;
}

void CameraDirector::FadeGatesNear(Vector3 camera) {
    const float step = Time::unscaledDeltaTime() / 0.25f;
    for (GateLooks& g : _gates) {
        const Gate* gate = g.gate.Get();
        float shown = 1.0f;
        if (const BoxCollider* box = gate ? gate->GetComponent<BoxCollider>() : nullptr) {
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
        // At the landings, one standing between where the camera goes and the finish's floor
        // gives way.
        const float ghostTo = _landing && Hides(g.parts, _wantedPosition, camera) ? landingGhost : 1.0f;
        g.ghost = g.ghost < ghostTo ? std::min(ghostTo, g.ghost + step) : std::max(ghostTo, g.ghost - step);
        shown = std::min(shown, g.ghost);
        if (shown == g.shown) continue;
        g.shown = shown;
        ShowLooks(g.looks, shown);
        // Its sign goes with the glass: a whole sign over a faded gate reads as floating.
        if (TextLabel* sign = gate ? gate->text.Get() : nullptr) {
            if (g.signAlpha < 0.0f) g.signAlpha = sign->color.a;
            sign->color.a = g.signAlpha * shown;
        }
    }
}

void CameraDirector::OnFrame() {
    LevelHandler* handler = LevelHandler::I.Get();
    Want(handler ? handler->GetLevel() : nullptr);
    if (!cameraTransform) return;
    // Frame-rate independent easing on real time: in the slow beat the camera still swings to the
    // failing body while everything else crawls.
    const float smoothing = Failing() && GameFeel::I->slowMotion() ? failSmoothTime : smoothTime;
    const float k =
        !_placed || smoothing <= 0.0f ? 1.0f : 1.0f - std::exp(-Time::unscaledDeltaTime() / smoothing);
    if (!_placed) _at = cameraTransform->position();
    _placed = true;
    const Quaternion rotation = Quaternion::Slerp(cameraTransform->rotation(), _wantedRotation, k);
    _at = _at + (_wantedPosition - _at) * k;
    // The shake: a quick jolt across the view that dies away on real time (the slow beat too).
    Vector3 jolt;
    if (_shake > 0.0f) {
        const float dt = Time::unscaledDeltaTime();
        _shakeClock += dt;
        const float a = _shake * _shake * shakeMetres;
        jolt = rotation *
               Vector3(a * std::sin(_shakeClock * 53.0f), a * std::sin(_shakeClock * 41.0f + 1.3f), 0.0f);
        _shake = std::max(0.0f, _shake - shakeDecay * dt);
    }
    cameraTransform->SetPositionAndRotation(_at + jolt, rotation);
    FadeGatesNear(_at);
}

void CameraDirector::OnLateFrame() {
    // After the frame's moves: a character put on the pad this frame is faded on the frame it
    // arrives.
    if (cameraTransform) FadeCharactersNear(cameraTransform->position());
}
