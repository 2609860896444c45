#include "game/preview/AimGuide.h"

#include <algorithm>
#include <cmath>

#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/launch/CharController.h"
#include "game/launch/PlayerController.h"
#include "game/launch/RagdollFlail.h"
#include "game/launch/TouchHandler.h"
#include "game/preview/ProjectionLine.h"
#include "platform/core/Assets.h"
#include "platform/core/ObjectCopier.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"

using namespace Pelk;

namespace {

// The layer a launched character's parts fly on (CharController::Init moves them there).
constexpr int kFlightLayer = 3;

bool HasCollider(const SceneObject& o) {
    return o.GetComponentInChildren<Collider>() != nullptr;
}

}  // namespace

AimGuide::~AimGuide() = default;

void AimGuide::Reflect(FieldVisitor& v) {
    v("_projectionLine", _projectionLine);
    v("_sceneObstacles", _sceneObstacles);
    v("seconds", seconds);
    v("dashes", dashes);
    v("width", width);
    v("color", color);
    v("darkColor", darkColor);
    v("settleSteps", settleSteps);
}

void AimGuide::OnStart() {
    _off = !Engine::Current().settings().Switch("aimGuide", true);
    for (int i = 0; i < std::max(0, dashes); ++i) {
        SceneObject& dash = Engine::Current().activeScene().CreateObject("Aim Dash");
        dash.transform().SetParent(&transform(), false);
        auto& line = dash.AddComponent<LineRenderer>();
        line.castShadows = false;
        dash.SetActive(false);
        _dashLines.emplace_back(&line);
    }
}

void AimGuide::Show(bool show) {
    if (_shown == show) return;
    _shown = show;
    for (auto& d : _dashLines)
        if (LineRenderer* l = d.Get()) l->object().SetActive(show);
}

bool AimGuide::Prepare() {
    ProjectionLine& preview = *_projectionLine;
    Level* level = LevelHandler::I ? LevelHandler::I->GetLevel() : nullptr;
    if (!level) return false;
    if (!preview.built()) {
        // The level's obstacles are its children that collide, other than its characters.
        std::vector<Transform*> obstacles;
        Transform& course = level->transform();
        for (std::size_t i = 0; i < course.childCount(); ++i) {
            SceneObject& child = course.GetChild(i).object();
            if (!child.GetComponent<CharController>() && HasCollider(child))
                obstacles.push_back(&child.transform());
        }
        for (auto& t : _sceneObstacles)
            if (Transform* o = t.Get()) obstacles.push_back(o);
        preview.Build(obstacles);
    }
    if (!_ghost) {
        const CharController& model = *level->charTemplate;
        // The ghost is the ragdoll form alone, with nothing but its bodies, colliders and joints.
        _templates = std::make_unique<Scene>("Aim Guide Ghost", false);
        _ghost = &_templates->Adopt(ObjectCopier::Copy(*model.ragdollChar));
        _ghost->SetActive(true);
        std::vector<Component*> parts;
        _ghost->GetComponentsInChildren(parts, true);
        for (Component* c : parts) {
            bool physics =
                dynamic_cast<Rigidbody*>(c) || dynamic_cast<Collider*>(c) || dynamic_cast<Joint*>(c);
            if (!physics) c->SetEnabled(false);
            if (dynamic_cast<Rigidbody*>(c)) c->object().SetLayer(kFlightLayer);
        }
        // Every part as the ragdoll lies in the character (its own place below the root).
        _ghost->transform().SetLocalPosition(model.ragdollChar->transform().localPosition());
    }
    return true;
}

void AimGuide::OnLateFrame() {
    TouchHandler* touch = TouchHandler::I.Get();
    Level* level = LevelHandler::I ? LevelHandler::I->GetLevel() : nullptr;
    PlayerController* player = PlayerController::I.Get();
    bool wanted = !_off && touch && touch->IsActive() && Engine::Current().input().pointerHeld() && level &&
                  player && (touch->currentChar || !level->lsChars.empty()) && _projectionLine;
    if (!wanted || !Prepare()) {
        Show(false);
        return;
    }
    const CharController& next = touch->currentChar ? *touch->currentChar : *level->lsChars.front();
    // The push as the launcher will give it: the character at the select position, the arm swung
    // back out to 1 along its pivot.
    Transform& arm = *player->hammer;
    Vector3 local = arm.localPosition();
    Vector3 armAt = arm.parent() ? arm.parent()->TransformPoint({1.0f, local.y, local.z}) : arm.position();
    Vector3 at = level->selectCharPos->position();
    Vector3 push = CharController::LaunchPush(armAt, at, next.force());
    // A throw since the last simulation has moved the engine's random numbers on: the next
    // throw tumbles another way.
    if (!_haveLast || at != _lastAt || push != _lastPush || !(Random::Current() == _lastRandom)) {
        Simulate(next, at, push);
        _lastAt = at;
        _lastPush = push;
        _lastRandom = Random::Current();
        _haveLast = true;
    }
    Draw();
    Show(true);
}

void AimGuide::Simulate(const CharController& next, Vector3 at, Vector3 push) {
    ProjectionLine::Throw how;
    how.pos = at;
    how.pose = [this, at](SceneObject& ghost) {
        ghost.transform().SetPosition(at + _ghost->transform().localPosition());
    };
    how.settleSteps = settleSteps;
    // The ghost tumbles as the character will: the same draws, from a copy of the engine's numbers.
    const RagdollFlail* flail = next.ragdollHip ? next.ragdollHip->GetComponent<RagdollFlail>() : nullptr;
    how.push = [push, flail](SceneObject& ghost) {
        Rigidbody* hips = ghost.GetComponentInChildren<Rigidbody>();
        if (!hips) return;
        CharController::PushRagdoll(*hips, push);
        Random draws = Random::Current();
        if (flail) flail->Kick(*hips, push, draws);
    };
    how.steps = std::max(1, static_cast<int>(std::lround(seconds / Time::fixedDeltaTime())));
    _projectionLine->SimulateThrow(*_ghost, how, _path);
    ++_simulations;
}

void AimGuide::Draw() {
    const int n = static_cast<int>(_dashLines.size());
    const int points = static_cast<int>(_path.size());
    if (n == 0 || points < 2) return;
    // Dash k runs over the first half of its share of the path; each is fainter than the last.
    float share = static_cast<float>(points - 1) / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
        LineRenderer* line = _dashLines[static_cast<std::size_t>(k)].Get();
        if (!line) continue;
        float from = share * static_cast<float>(k);
        float to = from + share * 0.5f;
        auto at = [&](float f) {
            int i = std::min(points - 2, static_cast<int>(f));
            float t = f - static_cast<float>(i);
            return Vector3::Lerp(_path[static_cast<std::size_t>(i)], _path[static_cast<std::size_t>(i + 1)],
                                 t);
        };
        line->SetPositionCount(2);
        line->SetPosition(0, at(from));
        line->SetPosition(1, at(to));
        // Fading a little toward the landing, and every other dash dark: the arc reads over snow,
        // sky and grass alike.
        float fade = 1.0f - 0.5f * static_cast<float>(k) / static_cast<float>(n);
        Color c = k % 2 ? darkColor : color;
        c.a *= fade;
        line->SetColor(c);
        line->SetWidth(width * (0.6f + 0.4f * fade));
    }
}
