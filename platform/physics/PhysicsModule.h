#pragma once

#include <cstdint>

#include "platform/fwd.h"
#include "platform/loop/EngineModule.h"

namespace Pelk {

/// Gives each scene that wants one a physics world, and steps the loop's scene at each fixed step.
/// InstallPhysics adds it.
class PhysicsModule final : public EngineModule {
  public:
    /// The module of `engine`, which owns it.
    explicit PhysicsModule(Engine& engine) : _engine(engine) {}

    void OnSceneCreated(Scene& scene, bool wantsPhysics) override;
    void OnFixedStep(Scene& scene, float dt) override;

    /// Bodies put back after a step left them non-finite or too far out, over every world the loop
    /// stepped (kept here: the worlds go with their scenes).
    std::int64_t resets = 0;

  private:
    Engine& _engine;
};

}  // namespace Pelk
