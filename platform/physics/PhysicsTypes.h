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
    ShapeKind kind = ShapeKind::Box;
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
    ActorKind kind = ActorKind::Static;
    /// A trigger volume reports entries and never pushes.
    bool isTrigger = false;
    /// Pose of the carrying object (shapes sit at their centers relative to it).
    Vector3 position;
    Quaternion rotation;
    float mass = 1.0f;
    bool useGravity = true;
    /// Fraction of linear and angular velocity lost per second, 0 to 1.
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float friction = 0.6f;
    /// Restitution, 0 (no bounce) to 1.
    float bounciness = 0.0f;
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
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    [[nodiscard]] bool valid() const { return generation != 0; }
    bool operator==(const ActorId&) const = default;
};
struct JointId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    [[nodiscard]] bool valid() const { return generation != 0; }
    bool operator==(const JointId&) const = default;
};

enum class JointKind {
    /// Ball joint with a swing cone and a twist range: shoulders, hips, neck, spine.
    ConeTwist,
    /// One turning axis with a range: elbows and knees.
    Hinge,
};

/// A joint between two bodies (or a body and the world when `b` is not valid). Anchors and axes
/// are in each carrying object's own frame.
struct JointDesc {
    JointKind kind = JointKind::ConeTwist;
    ActorId a;
    ActorId b;
    Vector3 anchorA;
    Vector3 anchorB;
    /// Twist axis (cone-twist) or turning axis (hinge), in A's frame.
    Vector3 axis{1, 0, 0};
    /// The first swing axis of a cone-twist joint, in A's frame.
    Vector3 swingAxis{0, 1, 0};
    /// Degrees. Cone-twist: twist range [lowTwist, highTwist] and the cone's half-angles.
    float lowTwist = -20.0f;
    float highTwist = 20.0f;
    float swing1 = 30.0f;
    float swing2 = 30.0f;
    /// Degrees. Hinge range; no limit when `useLimits` is false.
    float lowLimit = -90.0f;
    float highLimit = 0.0f;
    bool useLimits = true;
    /// The two joined bodies pass through each other.
    bool disableCollision = true;
};

/// World-wide settings, normally from the project settings.
struct PhysicsSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    /// Bit j of entry i: layers i and j collide.
    std::array<std::uint32_t, 32> collisionMasks{};
    bool queriesHitTriggers = true;
    /// Passes of the contact and joint solver a step. 7 holds a ragdoll's joints as tight as a
    /// player can see at a 0.02 s step, for some 30 % less of the solver's work than Bullet's 10.
    int solverIterations = 7;
    /// Relative speed below which contacts do not bounce.
    float bounceThreshold = 2.0f;

    PhysicsSettings() { collisionMasks.fill(0xffffffffu); }
    [[nodiscard]] bool LayersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((collisionMasks[a] >> b) & 1u);
    }
    void SetLayersCollide(int a, int b, bool collide) {
        std::uint32_t ba = 1u << b, bb = 1u << a;
        collisionMasks[a] = collide ? collisionMasks[a] | ba : collisionMasks[a] & ~ba;
        collisionMasks[b] = collide ? collisionMasks[b] | bb : collisionMasks[b] & ~bb;
    }
};

/// A point where two actors touch, as seen by the event's first actor.
struct WorldContactPoint {
    Vector3 point;
    /// Points from the second actor towards the first.
    Vector3 normal;
    /// Negative when the shapes overlap.
    float separation = 0.0f;
    /// The shapes' user pointers (colliders) on the first and second actor.
    void* userA = nullptr;
    void* userB = nullptr;
};

enum class WorldEventKind { Contact, Trigger };

/// Something that began in the last step. Contacts: `a` and `b` started touching. Triggers: `a`
/// is the trigger volume and `b` the actor that entered it.
struct WorldEvent {
    WorldEventKind kind = WorldEventKind::Contact;
    ActorId a;
    ActorId b;
    void* userA = nullptr;
    void* userB = nullptr;
    /// Velocity of b minus velocity of a, as they met (before the step resolved the contact).
    Vector3 relativeVelocity;
    std::array<WorldContactPoint, 4> points{};
    int pointCount = 0;
};

/// A ray cast hit in world terms.
struct WorldHit {
    ActorId actor;
    /// The hit shape's user pointer (its collider).
    void* shapeUser = nullptr;
    void* actorUser = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
};

}  // namespace Pelk
