#include <memory>

#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Pelk {

namespace {

/// Gives each scene that wants one a physics world, and steps the loop's scene at each fixed step.
class PhysicsModule final : public EngineModule {
  public:
    explicit PhysicsModule(Engine& engine) : _engine(engine) {}

    void OnSceneCreated(Scene& scene, bool wantsPhysics) override {
        if (!wantsPhysics || scene.physics()) return;
        scene.SetPhysics(
            std::make_unique<PhysicsWorld>(PhysicsWorld::FromProject(_engine.settings()), &_engine.log()));
    }
    void OnFixedStep(Scene& scene, float dt) override {
        if (PhysicsWorld* w = PhysicsWorld::Of(scene)) {
            std::int64_t before = w->resetCount();
            w->Step(dt);
            resets += w->resetCount() - before;
        }
    }

    // Kept here: the worlds go with their scenes.
    std::int64_t resets = 0;

  private:
    Engine& _engine;
};

}  // namespace

std::int64_t PhysicsResets(Engine& engine) {
    auto* m = engine.Module<PhysicsModule>();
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
    for (Scene* s : engine.scenes())
        if (PhysicsWorld::Of(*s)) return;
    engine.AddModule(std::make_unique<PhysicsModule>(engine));
}

}  // namespace Pelk
