#include "game/preview/PrivateWorld.h"

#include <algorithm>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"

using namespace Pelk;

namespace PrivateWorld {

Scene& CreateScene(const char* name) {
    Scene& scene = Engine::Current().CreateScene(name, {true});
    // The copies move once a frame, before a run of steps; a ghost flying clear of them skips
    // collision detection and the solver, with the same path (the project switch
    // "previewFreeFlight" steps every step in full).
    if (PhysicsWorld* world = PhysicsWorld::Of(scene)) {
        world->SetCollidersMovedBetweenRuns(true);
        world->SetFreeFlight(Engine::Current().settings().Switch("previewFreeFlight", true));
    }
    return scene;
}

void ReleaseScene(Scene*& scene) {
    if (!scene || !Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    for (Scene* s : engine.scenes())
        if (s == scene) {
            engine.UnloadScene(*scene);
            break;
        }
    scene = nullptr;
}

namespace {
// A ghost touching a copy must change nothing in the game: a gate would count the ghost, a
// finish would score it, a breakable would break and spawn its pieces in the course. The copies
// keep their components, with those that react to contacts and triggers switched off.
void Quieten(SceneObject& copy) {
    std::vector<Component*> all;
    copy.GetComponentsInChildren(all, true);
    for (Component* c : all)
        if (const ComponentType& type = c->componentType();
            type.Implements(ComponentEvent::Contact) || type.Implements(ComponentEvent::Trigger))
            c->SetEnabled(false);
}
}  // namespace

void CopyObstacle(Transform& obstacle, Scene& scene, CopyList* copies) {
    Engine& engine = Engine::Current();
    SceneObject& copy = engine.Instantiate(obstacle.object(), obstacle.position(), obstacle.rotation());
    if (auto* r = copy.GetComponent<Renderer>()) r->SetEnabled(false);
    Quieten(copy);
    engine.MoveObjectToScene(copy, scene);
    if (copies && !copy.isStatic) copies->emplace_back(&obstacle, &copy.transform());
}

void CopyObstacles(Transform& obstaclesParent, Scene& scene, CopyList* copies) {
    for (std::size_t i = 0; i < obstaclesParent.childCount(); ++i)
        CopyObstacle(obstaclesParent.GetChild(i), scene, copies);
}

void SyncCopies(CopyList& copies) {
    for (std::size_t i = 0; i < copies.size();) {
        Transform* obstacle = copies[i].first.Get();
        Transform* copy = copies[i].second.Get();
        if (!obstacle || !copy) {
            if (copy) Engine::Current().Destroy(copy->object());
            copies.erase(copies.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (auto* body = copy->object().GetComponent<Rigidbody>()) {
            // A body's pose is the world's: the step would write its old one back over the
            // transform. It also starts each frame as its obstacle moves, not as a ghost left it.
            body->SetPosition(obstacle->position());
            body->SetRotation(obstacle->rotation());
            const Rigidbody* real = obstacle->object().GetComponent<Rigidbody>();
            body->SetVelocity(real ? real->velocity() : Vector3{});
            body->SetAngularVelocity(real ? real->angularVelocity() : Vector3{});
        } else {
            copy->SetPosition(obstacle->position());
            copy->SetRotation(obstacle->rotation());
        }
        // An obstacle put away (a broken crate) takes its copy out of the world with it.
        bool shown = obstacle->object().activeInHierarchy();
        if (copy->object().activeSelf() != shown) copy->object().SetActive(shown);
        ++i;
    }
}

namespace {
void ResetPart(SceneObject& part, const SceneObject& original) {
    part.transform().SetLocalPosition(original.transform().localPosition());
    part.transform().SetLocalRotation(original.transform().localRotation());
    if (auto* rb = part.GetComponent<Rigidbody>()) {
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
    const auto& children = part.transform();
    for (std::size_t i = 0; i < children.childCount() && i < original.transform().childCount(); ++i)
        ResetPart(children.GetChild(i).object(), original.transform().GetChild(i).object());
}
}  // namespace

void ResetGhost(SceneObject& ghost, const SceneObject& original, Vector3 pos) {
    ResetPart(ghost, original);
    ghost.transform().SetPosition(pos);
    ghost.transform().SetRotation(Quaternion::identity());
}

void TraceLine(PhysicsWorld& world, LineRenderer& line, int steps, const Transform& at) {
    steps = std::max(0, steps);
    line.SetPositionCount(steps);
    const float dt = Time::fixedDeltaTime();
    for (int i = 0; i < steps; ++i) {
        world.Step(dt);
        line.SetPosition(i, at.position());
    }
}

}  // namespace PrivateWorld
