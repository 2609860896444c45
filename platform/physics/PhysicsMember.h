#pragma once

#include "platform/core/Component.h"
#include "platform/fwd.h"

namespace Pelk {

/// What bodies, colliders and joints share: the world of their scene, joined while they are
/// enabled and left when they are disabled, destroyed or carried to another scene.
class PhysicsMember : public Component {
  public:
    /// The world it is in, or nullptr while it is in none.
    [[nodiscard]] PhysicsWorld* world() const { return _world; }

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroyed() final;
    void OnSceneChanged() final;

  protected:
    PhysicsMember() = default;
    /// Leaves the world it is in, if any; each member's destructor calls it.
    void Leave();

  private:
    friend class PhysicsWorld;
    virtual void Enter(PhysicsWorld& w) = 0;
    virtual void Exit(PhysicsWorld& w) = 0;

    PhysicsWorld* _world = nullptr;
};

}  // namespace Pelk
