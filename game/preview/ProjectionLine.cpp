/*
 * Predicts a ragdoll's flight by stepping a ghost among fixed obstacle copies in a private physics
 * world. The world is opened at start-up or later by Build, and until then both simulations return
 * without stepping. One simulation makes a ghost for a single call and draws a line; the other
 * keeps its ghost, and the state it settled into, so that repeated throws from one place cost
 * fewer steps.
 */
#include "game/preview/ProjectionLine.h"

#include "game/launch/RagdollChar.h"
#include "game/preview/PrivateWorld.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Objects.h"
#include "platform/loop/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"

using namespace Pelk;

ProjectionLine::~ProjectionLine() = default;

void ProjectionLine::Reflect(FieldVisitor& v) {
    v("_obstaclesParent", _obstaclesParent);
    v("_line", _line);
    v("_maxPhysicsIteration", _maxPhysicsIteration);
}

void ProjectionLine::OnStart() {
    // A guide whose course is made later builds its world when it has one.
    if (_obstaclesParent) CreatePysicsScene();
}

void ProjectionLine::Build(const std::vector<Transform*>& obstacles) {
    // A second OpenWorld would overwrite the scene pointer, and OnDestroyed could then release
    // only the newer scene.
    if (_physicsScene) return;
    OpenWorld();
    for (Transform* t : obstacles) PrivateWorld::CopyObstacle(*t, *_simulationScene, nullptr);
}

void ProjectionLine::CreatePysicsScene() {
    OpenWorld();
    PrivateWorld::CopyObstacles(*_obstaclesParent, *_simulationScene, nullptr);
}

void ProjectionLine::OpenWorld() {
    _simulationScene = &PrivateWorld::CreateScene("Smilation");
    _physicsScene = PhysicsWorld::Of(*_simulationScene);
}

void ProjectionLine::OnDestroyed() {
    _physicsScene = nullptr;
    PrivateWorld::ReleaseScene(_simulationScene);
}

void ProjectionLine::SimulateTranjectiory(const RagdollChar& ragdollChar, Vector3 pos, Vector3 velocity) {
    if (!_physicsScene) return;
    Engine& engine = Engine::Current();
    RagdollChar& ghost = Instantiate(ragdollChar, pos, Quaternion::identity());
    if (auto* r = ghost.GetComponent<Renderer>()) r->SetEnabled(false);
    engine.MoveObjectToScene(ghost.object(), *_simulationScene);
    ghost.Init(velocity);

    PrivateWorld::TraceLine(*_physicsScene, *_line, _maxPhysicsIteration, ghost.transform());
    // This ghost serves one call; unlike the one from GhostFor, it is neither reset nor reused.
    Destroy(ghost.object());
}

SceneObject& ProjectionLine::GhostFor(const SceneObject& ghostTemplate, Vector3 pos) {
    SceneObject* ghost = _ghost.Get();
    if (!ghost || _ghostTemplate.Get() != &ghostTemplate) {
        if (ghost) Destroy(*ghost);
        ghost = &Instantiate(ghostTemplate, pos, Quaternion::identity());
        ghost->SetActive(false);
        Engine::Current().MoveObjectToScene(*ghost, *_simulationScene);
        _ghost = ghost;
        _ghostTemplate = &ghostTemplate;
        // A new ghost has not settled yet, and -1 matches no real step count, so the next throw
        // must step the settling itself.
        _settledSteps = -1;
    }
    PrivateWorld::ResetGhost(*ghost, ghostTemplate, pos);
    return *ghost;
}

void ProjectionLine::SimulateThrow(const SceneObject& ghostTemplate, const Throw& how,
                                   std::vector<Vector3>& hips) {
    // Emptied before the early return, so without a world the caller gets no points rather than
    // those of an earlier throw.
    hips.clear();
    if (!_physicsScene) return;
    SceneObject& ghost = GhostFor(ghostTemplate, how.pos);
    if (how.pose) how.pose(ghost);
    std::vector<Rigidbody*>& bodies = _bodies;
    bodies.clear();
    ghost.GetComponentsInChildren(bodies, true);
    const float dt = Time::fixedDeltaTime();
    // The saved state fits only the same step count, place and number of bodies; the last also
    // keeps the index into `_settled` in range below.
    bool lying =
        _settledSteps == how.settleSteps && _settledAt == how.pos && _settled.size() == bodies.size();
    if (lying) {
        // Parents first (the list's order): a parent's move carries its children along.
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Lying& l = _settled[i];
            bodies[i]->transform().SetPositionAndRotation(l.position, l.rotation);
            bodies[i]->SetVelocity(l.velocity);
            bodies[i]->SetAngularVelocity(l.angularVelocity);
        }
        ghost.SetActive(true);
    } else {
        ghost.SetActive(true);
        for (int i = 0; i < how.settleSteps; ++i) _physicsScene->Step(dt);
        _settled.clear();
        // Saved before the push, in the order of `bodies`, so entry i restores body i. With 10
        // settle steps and 60 recorded ones, the first throw takes 70 steps and a repeat from the
        // same place 60.
        for (Rigidbody* b : bodies)
            _settled.push_back({b->position(), b->rotation(), b->velocity(), b->angularVelocity()});
        _settledAt = how.pos;
        _settledSteps = how.settleSteps;
    }
    // The first body found stands for the hips; a ghost without bodies is followed by its root
    // instead.
    Rigidbody* body = bodies.empty() ? nullptr : bodies.front();
    if (how.push) how.push(ghost);
    for (int i = 0; i < how.steps; ++i) {
        _physicsScene->Step(dt);
        hips.push_back(body ? body->position() : ghost.transform().position());
    }
    ghost.SetActive(false);
}
