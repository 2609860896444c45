#pragma once

#include "platform/fwd.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsMember.h"
#include "platform/physics/PhysicsTypes.h"

namespace Pelk {

/// A physics body on its scene object: it takes the colliders on the same object as its shape,
/// moves by forces and contacts (or only by code while kinematic) and writes its pose to the
/// transform after each step.
class Rigidbody final : public PhysicsMember {
    PELK_COMPONENT(Rigidbody)
  public:
    ~Rigidbody() override;

    /// Kilograms; must be above 0.
    float mass = 1.0f;
    ///@{
    /// Fraction of the velocity and of the angular velocity lost per second, 0 to 1.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    ///@}
    /// Whether the world's gravity pulls it.
    bool useGravity = true;
    /// Moved only by code (its transform), pushing dynamic bodies aside; set before the body is
    /// built, SetKinematic after.
    bool isKinematic = false;

    void Reflect(FieldVisitor& v) override;

    /// Whether it is kinematic now.
    [[nodiscard]] bool kinematic() const { return isKinematic; }
    /// A held body is released by clearing it: it falls from where it is.
    void SetKinematic(bool kinematic);
    /// Switches gravity on or off for it, at once.
    void SetUseGravity(bool use);
    /// Refused (with one log line) unless finite and above 0.
    void SetMass(float kilograms);
    /// Sets drag and angularDrag (each 0 to 1), at once.
    void SetDrag(float linear, float angular);

    ///@{
    /// Metres per second; a set wakes the body (a kinematic body ignores it).
    [[nodiscard]] Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    ///@}
    /// Radians per second.
    [[nodiscard]] Vector3 angularVelocity() const;
    /// Sets the angular velocity, in radians per second, and wakes the body.
    void SetAngularVelocity(Vector3 w);

    /// Pushes through the centre of mass; see ForceMode for what each mode does. Non-finite pushes
    /// are refused with one log line.
    void AddForce(Vector3 push, ForceMode mode = ForceMode::Force);
    /// Turns the body about its centre of mass; `push` is in N·m for ForceMode::Force.
    void AddTorque(Vector3 push, ForceMode mode = ForceMode::Force);
    /// The explosion push: full `strength` at `centre`, falling linearly to zero at `radius`,
    /// directed from the centre (lowered by `upwardsModifier`) to the body.
    void AddExplosionPush(float strength, Vector3 centre, float radius, float upwardsModifier = 0.0f,
                          ForceMode mode = ForceMode::Force);

    ///@{
    /// The body's pose in the world (its object's pose).
    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;
    ///@}
    ///@{
    /// Teleports the body and its object.
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    ///@}
    ///@{
    /// Whether the body rests (the solver skips it until something touches or pushes it), and
    /// waking it.
    [[nodiscard]] bool IsSleeping() const;
    void WakeUp();
    ///@}

    /// The body in the world; invalid while it is not built.
    [[nodiscard]] ActorId actor() const { return _actor; }

  private:
    friend class PhysicsWorld;
    /// Builds the body now if it waits to be built; false when it has none (no world, no collider).
    bool Ready() const;
    void Enter(PhysicsWorld& w) override;
    void Exit(PhysicsWorld& w) override;

    ActorId _actor;
    // The layer and kind the world was last given.
    int _layerInWorld = -1;
    bool _kinematicInWorld = false;
    // Kept while the body is rebuilt or not yet built.
    Vector3 _velocity;
    Vector3 _angularVelocity;
    // Where sync last wrote the pose, to tell code moves of kinematic bodies.
    Vector3 _syncedPosition;
    Quaternion _syncedRotation;
    std::uint32_t _syncedChanges = 0;
    // The last pose the step found sane, and how often the body was put back to it.
    Vector3 _goodPosition;
    Quaternion _goodRotation;
    int _resets = 0;
    int _depth = 0;
    int _parentBody = -1;
};

}  // namespace Pelk
