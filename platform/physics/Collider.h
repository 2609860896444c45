#pragma once

#include "platform/fwd.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsMember.h"
#include "platform/physics/PhysicsTypes.h"

namespace Pelk {

/// A collision shape on a scene object. With a Rigidbody on the same object it is part of that
/// body; without one it is static (it may still be moved by code: the move reaches the world
/// before the next step). A trigger volume reports entries and never pushes.
class Collider : public PhysicsMember {
  public:
    ~Collider() override;

    /// A trigger reports what enters it (OnTriggerEntered) and pushes nothing.
    bool isTrigger = false;
    /// The shape's centre in the object's frame.
    Vector3 center;
    /// Friction coefficient of its surface, 0 (ice) upwards.
    float friction = 0.6f;
    /// 0 (no bounce) to 1.
    float bounciness = 0.0f;

    /// The body this collider is part of, or nullptr when it is static.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    /// Call after changing a shape field at run time: the collider is rebuilt before the next step.
    void Refresh();
    /// Sets isTrigger and rebuilds the collider before the next step.
    void SetTrigger(bool trigger) {
        isTrigger = trigger;
        Refresh();
    }
    /// Sets center and rebuilds the collider before the next step.
    void SetCenter(Vector3 c) {
        center = c;
        Refresh();
    }
    /// The shape in world units, with the object's scale applied.
    [[nodiscard]] ShapeDesc Shape() const;

    void Reflect(FieldVisitor& v) override;

  protected:
    Collider() = default;
    /// The shape in the object's own units.
    virtual ShapeDesc LocalShape() const = 0;
    /// Throws std::invalid_argument for a size that is not above 0 (asset loading).
    virtual void Validate() const {}

  private:
    friend class PhysicsWorld;
    void Enter(PhysicsWorld& w) override;
    void Exit(PhysicsWorld& w) override;
    /// Its own actor when it is static or a trigger; the body's actor holds it otherwise.
    ActorId _actor;
    Vector3 _syncedPosition;
    Quaternion _syncedRotation;
    bool _inBody = false;
    // Of its own actor: the layer the world was last given, and whether it is a static collider
    // (moved only by code) rather than a trigger riding on a body.
    int _layerInWorld = -1;
    bool _standsAlone = false;
    // The transform's change count when its pose was last compared with the synced one.
    std::uint32_t _syncedChanges = 0;
};

/// A box, `size` being its full extents.
class BoxCollider final : public Collider {
    PELK_COMPONENT(BoxCollider)
  public:
    /// Full extents along the object's x, y and z, in its own units (metres before scale).
    Vector3 size{1, 1, 1};
    /// Sets size and rebuilds the collider before the next step.
    void SetSize(Vector3 s) {
        size = s;
        Refresh();
    }
    void Reflect(FieldVisitor& v) override;

  protected:
    ShapeDesc LocalShape() const override;
    void Validate() const override;
};

/// A sphere of `radius` around the centre.
class SphereCollider final : public Collider {
    PELK_COMPONENT(SphereCollider)
  public:
    /// Radius in the object's own units; the largest axis of its scale applies.
    float radius = 0.5f;
    /// Sets radius and rebuilds the collider before the next step.
    void SetRadius(float r) {
        radius = r;
        Refresh();
    }
    void Reflect(FieldVisitor& v) override;

  protected:
    ShapeDesc LocalShape() const override;
    void Validate() const override;
};

/// A capsule along `direction` (0 = x, 1 = y, 2 = z); `height` includes both end caps.
class CapsuleCollider final : public Collider {
    PELK_COMPONENT(CapsuleCollider)
  public:
    ///@{
    /// Radius, full height (both caps included) and axis (0 = x, 1 = y, 2 = z), in the object's
    /// own units; changes reach the world after Refresh().
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    ///@}
    void Reflect(FieldVisitor& v) override;

  protected:
    ShapeDesc LocalShape() const override;
    void Validate() const override;
};

/// The endless flat ground: the plane through `center` facing the object's up axis. Static only.
class PlaneCollider final : public Collider {
    PELK_COMPONENT(PlaneCollider)
  public:
    void Reflect(FieldVisitor& v) override;

  protected:
    ShapeDesc LocalShape() const override;
};

}  // namespace Pelk
