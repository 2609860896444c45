/*
 * Predicts a shot in a second physics world beside the game's. Start-up fills that world with
 * obstacle copies, each frame brings the moving ones up to date, and each simulation resets one
 * reused ghost, launches it and records its path in the line.
 */
#include "game/preview/Projection.h"

#include "game/preview/Ball.h"
#include "game/preview/PrivateWorld.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Objects.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"

using namespace Pelk;

Projection::~Projection() = default;

void Projection::Reflect(FieldVisitor& v) {
    v("_line", _line);
    v("_maxPhysicsFrameIterations", _maxPhysicsFrameIterations);
    v("_obstaclesParent", _obstaclesParent);
}

void Projection::OnStart() {
    CreatePhysicsScene();
}

void Projection::CreatePhysicsScene() {
    _simulationScene = &PrivateWorld::CreateScene("Simulation");
    _physicsScene = PhysicsWorld::Of(*_simulationScene);
    PrivateWorld::CopyObstacles(*_obstaclesParent, *_simulationScene, &_spawnedObjects);
}

void Projection::OnFrame() {
    PrivateWorld::SyncCopies(_spawnedObjects);
}

// The physics world goes with its scene, so its pointer is cleared too, and a later
// SimulateTrajectory returns at once.
void Projection::OnDestroyed() {
    _spawnedObjects.clear();
    _physicsScene = nullptr;
    PrivateWorld::ReleaseScene(_simulationScene);
}

Ball& Projection::GhostFor(const Ball& ballTemplate, Vector3 pos) {
    Ball* ghost = _ghost.Get();
    // Reuse needs a living ghost and the same template: switching from one ball to another and
    // back makes a new ghost each time.
    if (!ghost || _ghostTemplate.Get() != &ballTemplate) {
        if (ghost) Destroy(ghost->object());
        ghost = &Instantiate(ballTemplate, pos, Quaternion::identity());
        ghost->object().SetActive(false);
        Engine::Current().MoveObjectToScene(ghost->object(), *_simulationScene);
        _ghost = ghost;
        _ghostTemplate = &ballTemplate;
    }
    PrivateWorld::ResetGhost(ghost->object(), ballTemplate.object(), pos);
    return *ghost;
}

void Projection::SimulateTrajectory(const Ball& ballTemplate, Vector3 pos, Vector3 velocity) {
    if (!_physicsScene) return;
    Ball& ghost = GhostFor(ballTemplate, pos);
    ghost.object().SetActive(true);
    ghost.Init(velocity, true);

    // The first point is the position after one step, not `pos`; the default 100 iterations give
    // 100 points.
    PrivateWorld::TraceLine(*_physicsScene, *_line, _maxPhysicsFrameIterations, ghost.transform());
    // Out of the world at once: the next call, and anything drawn, sees only the obstacles.
    ghost.object().SetActive(false);
}
