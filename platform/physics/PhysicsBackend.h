#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace Pelk {

/// One physics world as a simulation library gives it, seen through our own handles and value
/// types. Actors are collision objects (bodies, static colliders, trigger volumes); joints join
/// two bodies. Nothing here knows about scene objects: PhysicsWorld binds components to it.
/// Stale ids are ignored by every call, and refused input (non-finite values, bad sizes) is
/// logged once and changes nothing.
class PhysicsBackend {
  public:
    virtual ~PhysicsBackend() = default;

    /// Receives the one line logged for each refused input.
    virtual void SetLogSink(std::function<void(std::string_view)> sink) = 0;
    /// The settings in force (as made, with the later changes below).
    [[nodiscard]] virtual const PhysicsSettings& settings() const = 0;
    /// Only ray casts read it: no pair changes.
    virtual void SetQueriesHitTriggers(bool hit) = 0;
    /// Sets the gravity of every body that uses it, in m/s².
    virtual void SetGravity(Vector3 g) = 0;
    /// For a world whose static colliders code moves between runs of many steps (a preview's copies
    /// of a course, moved once a frame and then stepped a hundred times) rather than at every step:
    /// bodies meet the same colliders, at less cost per step and with no heap taken for the moves.
    virtual void SetCollidersMovedBetweenRuns(bool between) = 0;
    /// For a world of one body among still colliders (a preview's ghost): a step in which the body
    /// can reach nothing advances it by the world's own integration alone, without collision
    /// detection or the solver. The body's pose, speed, sleep and the broadphase come out bit for bit
    /// as a full step leaves them. Off by default.
    virtual void SetFreeFlight(bool on) = 0;
    /// Steps taken so since the world was made.
    [[nodiscard]] virtual std::int64_t freeSteps() const = 0;
    /// Changes the collision matrix; pairs are re-examined at the next step.
    virtual void SetCollisionMasks(const std::array<std::uint32_t, 32>& masks) = 0;

    /// Adds an actor; an invalid id (and one log line) when the description is refused.
    virtual ActorId CreateActor(const ActorDesc& desc) = 0;
    /// Takes an actor out (its joints go with it).
    virtual void DestroyActor(ActorId id) = 0;
    /// Whether the id names an actor still in the world.
    [[nodiscard]] virtual bool Exists(ActorId id) const = 0;
    /// How many actors are in the world.
    [[nodiscard]] virtual int actorCount() const = 0;
    /// The actor's ActorDesc::user, or nullptr for a stale id.
    [[nodiscard]] virtual void* user(ActorId id) const = 0;
    /// The actor's kind (Static for a stale id).
    [[nodiscard]] virtual ActorKind kind(ActorId id) const = 0;

    /// The carrying object's pose. Static and kinematic actors moved by code are pushed to the
    /// world here; a dynamic actor is teleported.
    virtual bool SetPose(ActorId id, Vector3 position, Quaternion rotation) = 0;
    /// The carrying object's pose as the world has it; false for a stale id.
    virtual bool GetPose(ActorId id, Vector3& position, Quaternion& rotation) const = 0;
    /// The pose of a dynamic body that is awake (or of any dynamic body with `evenAsleep`); false
    /// for the rest.
    virtual bool GetDynamicPose(ActorId id, bool evenAsleep, Vector3& position,
                                Quaternion& rotation) const = 0;
    /// Makes a trigger (or any static actor) follow another actor's pose before every step.
    virtual void SetFollow(ActorId follower, ActorId leader) = 0;

    ///@{
    /// Linear velocity in m/s and angular velocity in radians a second; a set wakes the body and
    /// returns false for an actor that is not dynamic or a refused value (zero is read then).
    [[nodiscard]] virtual Vector3 GetVelocity(ActorId id) const = 0;
    virtual bool SetVelocity(ActorId id, Vector3 v) = 0;
    [[nodiscard]] virtual Vector3 GetAngularVelocity(ActorId id) const = 0;
    virtual bool SetAngularVelocity(ActorId id, Vector3 radiansPerSecond) = 0;
    ///@}
    /// Pushes a dynamic body through its centre of mass.
    virtual bool AddForce(ActorId id, Vector3 push, ForceMode mode) = 0;
    /// Turns a dynamic body by `push` about its centre of mass (in N·m for ForceMode::Force).
    virtual bool AddTorque(ActorId id, Vector3 push, ForceMode mode) = 0;
    /// The explosion push: `strength` at `centre`, falling linearly to zero at `radius`,
    /// directed from the centre (lowered by `upwardsModifier`) to the body's centre of mass.
    virtual bool AddExplosionPush(ActorId id, float strength, Vector3 centre, float radius,
                                  float upwardsModifier, ForceMode mode) = 0;
    /// Switches a body between kinematic and dynamic; a released body falls from where it is.
    virtual void SetKinematic(ActorId id, bool kinematic) = 0;
    /// Whether gravity pulls a body.
    virtual void SetUseGravity(ActorId id, bool useGravity) = 0;
    /// A body's mass in kilograms (above 0); false for a refused value.
    virtual bool SetMass(ActorId id, float mass) = 0;
    /// A body's fraction of linear and angular velocity lost per second, 0 to 1.
    virtual void SetDamping(ActorId id, float linear, float angular) = 0;
    /// An actor's friction coefficient and bounciness (0 to 1).
    virtual void SetMaterial(ActorId id, float friction, float bounciness) = 0;
    /// Takes effect at the next step.
    virtual void SetLayer(ActorId id, int layer) = 0;
    /// The actor's layer (-1 for a stale id).
    [[nodiscard]] virtual int layer(ActorId id) const = 0;
    ///@{
    /// Whether a body rests (the solver skips it until something touches or pushes it), and waking
    /// it.
    [[nodiscard]] virtual bool IsSleeping(ActorId id) const = 0;
    virtual void WakeUp(ActorId id) = 0;
    ///@}
    /// The mass given for the actor, in kilograms (0 for a stale id).
    [[nodiscard]] virtual float mass(ActorId id) const = 0;

    /// Joins two bodies; an invalid id (and one log line) when the description is refused.
    virtual JointId CreateJoint(const JointDesc& desc) = 0;
    /// Takes a joint out; the bodies stay.
    virtual void DestroyJoint(JointId id) = 0;
    /// Whether the id names a joint still in the world.
    [[nodiscard]] virtual bool Exists(JointId id) const = 0;
    /// How many joints are in the world.
    [[nodiscard]] virtual int jointCount() const = 0;
    /// World positions of the joint's anchor on each of its two bodies.
    virtual bool GetJointAnchors(JointId id, Vector3& onA, Vector3& onB) const = 0;

    /// Advances the world by exactly one step of `dt` seconds and gathers the step's events.
    virtual void Step(float dt) = 0;
    /// What began during the last step, in a stable order.
    [[nodiscard]] virtual const std::vector<WorldEvent>& events() const = 0;
    /// Steps taken since the world was made.
    [[nodiscard]] virtual std::int64_t stepCount() const = 0;

    /// The nearest hit along a ray, within `maxDistance` and on the layers of `layerMask`.
    virtual bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                         WorldHit& hit) const = 0;
    /// Every hit along a ray, nearest first; returns how many were written to `out`.
    virtual int RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                           std::vector<WorldHit>& out) const = 0;
};

/// A world on the backend the engine is built with (Bullet).
[[nodiscard]] std::unique_ptr<PhysicsBackend> CreatePhysicsBackend(const PhysicsSettings& settings = {});

}  // namespace Pelk
