/*
 * Registers the physics component types by name for asset loading, then hands the engine a
 * PhysicsModule, whose reset count can be read back through the engine.
 */
#include <memory>

#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsModule.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Pelk {

std::int64_t PhysicsResets(Engine& engine) {
    auto* m = engine.Module<PhysicsModule>();
    // Zero means either no resets or no module installed; the caller cannot tell which.
    return m ? m->resets : 0;
}

void InstallPhysics(Engine& engine) {
    // Asset files name these types.
    ComponentType::Register<Rigidbody>();
    ComponentType::Register<BoxCollider>();
    ComponentType::Register<SphereCollider>();
    ComponentType::Register<CapsuleCollider>();
    ComponentType::Register<PlaneCollider>();
    ComponentType::Register<CharacterJoint>();
    ComponentType::Register<HingeJoint>();
    // One scene with a world is enough to stop here, so a repeated call then repeats only the
    // registrations and adds no second module.
    for (Scene* s : engine.scenes())
        if (PhysicsWorld::Of(*s)) return;
    engine.AddModule(std::make_unique<PhysicsModule>(engine));
}

}  // namespace Pelk
