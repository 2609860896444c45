/*
 * Turns component lifecycle callbacks into Enter and Exit calls on the scene's world. Leave does
 * nothing once _world is null, so disabling, destruction and the destructor can follow one another
 * without withdrawing a member twice.
 */
#include "platform/physics/PhysicsMember.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace Pelk {

void PhysicsMember::Leave() {
    if (_world) Exit(*_world);
}

void PhysicsMember::OnEnable() {
    if (Scene* s = object().scene())
        if (PhysicsWorld* w = PhysicsWorld::Of(*s)) Enter(*w);
}

void PhysicsMember::OnDisable() {
    Leave();
}

void PhysicsMember::OnDestroyed() {
    Leave();
}

void PhysicsMember::OnSceneChanged() {
    Scene* s = object().scene();
    PhysicsWorld* now = s ? PhysicsWorld::Of(*s) : nullptr;
    if (now == _world) return;
    Leave();
    if (now && isActiveAndEnabled()) Enter(*now);
}

}  // namespace Pelk
