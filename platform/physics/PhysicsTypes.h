#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// How a push changes a body's motion.
enum class ForceMode {
    /// A force in newtons, applied over the next physics step.
    Force,
    /// Velocity changes by push × step, whatever the mass.
    Acceleration,
    /// An impulse in newton-seconds: velocity changes at once by push ÷ mass.
    Impulse,
    /// Velocity changes at once by the push, whatever the mass.
    VelocityChange,
};

/// The shapes colliders can have.
enum class ShapeKind { Box, Sphere, Capsule, Plane };

/// One collision shape, sized in world units (scale already applied), placed at `center` in the
/// frame of the object that carries it.
struct ShapeDesc {
    /// The shape's kind; of the fields below, only those for it are read.
    ShapeKind kind = ShapeKind::Box;
    /// Where the shape sits in the carrying object's frame, in metres.
    Vector3 center;
    /// Box: full extents along x, y, z.
    Vector3 size{1, 1, 1};
    /// Sphere and capsule radius.
    float radius = 0.5f;
    /// Capsule: full height, end caps included.
    float height = 2.0f;
    /// Capsule axis: 0 = x, 1 = y, 2 = z.
    int direction = 1;
    /// Plane: the normal in the object's frame; the plane passes through `center`.
    Vector3 normal{0, 1, 0};
    /// Handed back in hits and events (the collider component).
    void* user = nullptr;
};

/// What kind of world entry an actor is.
enum class ActorKind {
    /// Never moves by itself; may be moved by code (pushed to the world before the next step).
    Static,
    /// Moved by forces and contacts.
    Dynamic,
    /// Moved only by code; pushes dynamic bodies out of its way.
    Kinematic,
};

/// Everything needed to put an actor into a world.
struct ActorDesc {
    /// Whether the actor is static, dynamic or kinematic.
    ActorKind kind = ActorKind::Static;
    /// A trigger volume reports entries and never pushes.
    bool isTrigger = false;
    ///@{
    /// Pose of the carrying object (shapes sit at their centers relative to it), in world space.
    Vector3 position;
    Quaternion rotation;
    ///@}
    /// Dynamic bodies: mass in kilograms, above 0.
    float mass = 1.0f;
    /// Whether the world's gravity pulls it.
    bool useGravity = true;
    ///@{
    /// Fraction of linear and angular velocity lost per second, 0 to 1.
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    ///@}
    /// Friction coefficient of its surfaces, 0 (ice) upwards.
    float friction = 0.6f;
    /// Restitution, 0 (no bounce) to 1.
    float bounciness = 0.0f;
    /// Physics layer, 0 to 31: which actors it meets (PhysicsSettings::collisionMasks).
    int layer = 0;
    /// Whether fast bodies sweep their motion so they cannot pass through thin colliders.
    bool continuous = true;
    /// The actor's shapes, read by CreateActor only (a compound shape when there are several).
    std::span<const ShapeDesc> shapes;
    /// Handed back in events (the body component, or the collider of a static actor).
    void* user = nullptr;
    /// Used in log lines about refused input.
    std::string name;
};

/// A generational handle: a stale handle (its actor gone) is detected, never misread.
struct ActorId {
    ///@{
    /// The slot in the world's table and the generation of that slot's actor; generation 0 is no
    /// actor.
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    ///@}
    /// Set by a world (it may still be stale: PhysicsBackend::Exists tells).
    [[nodiscard]] bool valid() const { return generation != 0; }
    /// The same slot and generation.
    bool operator==(const ActorId&) const = default;
};
/// A generational handle of a joint, as ActorId is of an actor.
struct JointId {
    ///@{
    /// The slot in the world's joint table and the generation of its joint; generation 0 is none.
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    ///@}
    /// Set by a world (it may still be stale: PhysicsBackend::Exists tells).
    [[nodiscard]] bool valid() const { return generation != 0; }
    /// The same slot and generation.
    bool operator==(const JointId&) const = default;
};

/// How a joint limits the turn between its bodies.
enum class JointKind {
    /// Ball joint with a swing cone and a twist range: shoulders, hips, neck, spine.
    ConeTwist,
    /// One turning axis with a range: elbows and knees.
    Hinge,
};

/// A joint between two bodies (or a body and the world when `b` is not valid). Anchors and axes
/// are in each carrying object's own frame.
struct JointDesc {
    /// Which limits apply: cone-twist or hinge.
    JointKind kind = JointKind::ConeTwist;
    ///@{
    /// The joined bodies; `b` invalid joins `a` to the world.
    ActorId a;
    ActorId b;
    ///@}
    ///@{
    /// The joint's pivot in a's and in b's own frame, in metres.
    Vector3 anchorA;
    Vector3 anchorB;
    ///@}
    /// Twist axis (cone-twist) or turning axis (hinge), in A's frame.
    Vector3 axis{1, 0, 0};
    /// The first swing axis of a cone-twist joint, in A's frame.
    Vector3 swingAxis{0, 1, 0};
    ///@{
    /// Degrees. Cone-twist: twist range [lowTwist, highTwist] and the swing cone's two half-angles.
    float lowTwist = -20.0f;
    float highTwist = 20.0f;
    float swing1 = 30.0f;
    float swing2 = 30.0f;
    ///@}
    ///@{
    /// Degrees. Hinge range [lowLimit, highLimit]; no limit when `useLimits` is false.
    float lowLimit = -90.0f;
    float highLimit = 0.0f;
    bool useLimits = true;
    ///@}
    /// The two joined bodies pass through each other.
    bool disableCollision = true;
};

/// World-wide settings, normally from the project settings.
struct PhysicsSettings {
    /// Acceleration of every dynamic body that uses gravity, in m/s².
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// Bit j of entry i: layers i and j collide.
    std::array<std::uint32_t, 32> collisionMasks{};
    /// Whether ray casts hit trigger volumes.
    bool queriesHitTriggers = true;
    /// Passes of the contact and joint solver a step. 7 holds a ragdoll's joints as tight as a
    /// player can see at a 0.02 s step, for some 30 % less of the solver's work than Bullet's 10.
    int solverIterations = 7;
    /// Relative speed below which contacts do not bounce.
    float bounceThreshold = 2.0f;

    /// The defaults: every layer collides with every other.
    PhysicsSettings() { collisionMasks.fill(0xffffffffu); }
    /// Whether layers `a` and `b` collide; false for a layer outside 0 to 31.
    [[nodiscard]] bool LayersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((collisionMasks[a] >> b) & 1u);
    }
    /// Sets whether layers `a` and `b` (both 0 to 31) collide, both ways round.
    void SetLayersCollide(int a, int b, bool collide) {
        std::uint32_t ba = 1u << b, bb = 1u << a;
        collisionMasks[a] = collide ? collisionMasks[a] | ba : collisionMasks[a] & ~ba;
        collisionMasks[b] = collide ? collisionMasks[b] | bb : collisionMasks[b] & ~bb;
    }
};

/// A point where two actors touch, as seen by the event's first actor.
struct WorldContactPoint {
    /// Where they touch, in world space.
    Vector3 point;
    /// Points from the second actor towards the first.
    Vector3 normal;
    /// Negative when the shapes overlap.
    float separation = 0.0f;
    ///@{
    /// The shapes' user pointers (colliders) on the first and second actor.
    void* userA = nullptr;
    void* userB = nullptr;
    ///@}
};

/// Whether a WorldEvent is a contact or a trigger entry.
enum class WorldEventKind { Contact, Trigger };

/// Something that began in the last step. Contacts: `a` and `b` started touching. Triggers: `a`
/// is the trigger volume and `b` the actor that entered it.
struct WorldEvent {
    /// A contact or a trigger entry.
    WorldEventKind kind = WorldEventKind::Contact;
    ///@{
    /// The two actors, as above.
    ActorId a;
    ActorId b;
    ///@}
    ///@{
    /// Their user pointers (ActorDesc::user).
    void* userA = nullptr;
    void* userB = nullptr;
    ///@}
    /// Velocity of b minus velocity of a, as they met (before the step resolved the contact).
    Vector3 relativeVelocity;
    ///@{
    /// Up to four touching points of a contact, as seen by `a`; none for a trigger entry.
    std::array<WorldContactPoint, 4> points{};
    int pointCount = 0;
    ///@}
};

/// A ray cast hit in world terms.
struct WorldHit {
    /// The actor hit.
    ActorId actor;
    /// The hit shape's user pointer (its collider).
    void* shapeUser = nullptr;
    /// The hit actor's user pointer (ActorDesc::user).
    void* actorUser = nullptr;
    /// Where the ray meets the shape, in world space.
    Vector3 point;
    /// The shape's surface normal there, of length one.
    Vector3 normal;
    /// Metres from the ray's origin to the point.
    float distance = 0.0f;
};

}  // namespace Pelk
