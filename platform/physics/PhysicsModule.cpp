/*
 * Creates a scene's physics world from the project settings, then steps it at each fixed step.
 */
#include "platform/physics/PhysicsModule.h"

#include <memory>

#include "platform/loop/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace Pelk {

void PhysicsModule::OnSceneCreated(Scene& scene, bool wantsPhysics) {
    if (!wantsPhysics || scene.physics()) return;
    scene.SetPhysics(
        std::make_unique<PhysicsWorld>(PhysicsWorld::FromProject(_engine.settings()), &_engine.log()));
}

void PhysicsModule::OnFixedStep(Scene& scene, float dt) {
    if (PhysicsWorld* w = PhysicsWorld::Of(scene)) {
        // The world's count runs over its whole life, so only the difference is added: 5 before
        // and 7 after add 2.
        std::int64_t before = w->resetCount();
        w->Step(dt);
        resets += w->resetCount() - before;
    }
}

}  // namespace Pelk
