#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace Pelk {

class BulletDynamicsWorld;
class BulletPairFilter;

/// One physics world on Bullet, seen through our own handles and value types. Actors are
/// collision objects (bodies, static colliders, trigger volumes); joints join two bodies.
/// Nothing here knows about scene objects: PhysicsWorld binds components to it.
class BulletWorld {
  public:
    explicit BulletWorld(const PhysicsSettings& settings = {});
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    /// Receives the one line logged for each refused input (non-finite values, bad sizes).
    void SetLogSink(std::function<void(std::string_view)> sink) { _log = std::move(sink); }
    [[nodiscard]] const PhysicsSettings& settings() const { return _settings; }
    void SetGravity(Vector3 g);
    /// Changes the collision matrix; pairs are re-examined at the next step.
    void SetCollisionMasks(const std::array<std::uint32_t, 32>& masks);

    /// Adds an actor; an invalid id (and one log line) when the description is refused.
    ActorId CreateActor(const ActorDesc& desc);
    /// Takes an actor out (its joints go with it). Stale ids are ignored.
    void DestroyActor(ActorId id);
    [[nodiscard]] bool Exists(ActorId id) const { return Find(id) != nullptr; }
    [[nodiscard]] int actorCount() const { return _liveActors; }
    [[nodiscard]] void* user(ActorId id) const;
    [[nodiscard]] ActorKind kind(ActorId id) const;

    /// The carrying object's pose. Static and kinematic actors moved by code are pushed to the
    /// world here; a dynamic actor is teleported.
    bool SetPose(ActorId id, Vector3 position, Quaternion rotation);
    bool GetPose(ActorId id, Vector3& position, Quaternion& rotation) const;
    /// The pose of a dynamic body that is awake (or of any dynamic body with `evenAsleep`); false
    /// for the rest.
    bool GetDynamicPose(ActorId id, bool evenAsleep, Vector3& position, Quaternion& rotation) const;
    /// Makes a trigger (or any static actor) follow another actor's pose before every step.
    void SetFollow(ActorId follower, ActorId leader);

    [[nodiscard]] Vector3 GetVelocity(ActorId id) const;
    bool SetVelocity(ActorId id, Vector3 v);
    [[nodiscard]] Vector3 GetAngularVelocity(ActorId id) const;
    bool SetAngularVelocity(ActorId id, Vector3 radiansPerSecond);
    /// Pushes a dynamic body through its centre of mass.
    bool AddForce(ActorId id, Vector3 push, ForceMode mode);
    bool AddTorque(ActorId id, Vector3 push, ForceMode mode);
    /// The explosion push: `strength` at `centre`, falling linearly to zero at `radius`,
    /// directed from the centre (lowered by `upwardsModifier`) to the body's centre of mass.
    bool AddExplosionPush(ActorId id, float strength, Vector3 centre, float radius, float upwardsModifier,
                          ForceMode mode);
    /// Switches a body between kinematic and dynamic; a released body falls from where it is.
    void SetKinematic(ActorId id, bool kinematic);
    void SetUseGravity(ActorId id, bool useGravity);
    bool SetMass(ActorId id, float mass);
    void SetDamping(ActorId id, float linear, float angular);
    void SetMaterial(ActorId id, float friction, float bounciness);
    /// Takes effect at the next step.
    void SetLayer(ActorId id, int layer);
    [[nodiscard]] int layer(ActorId id) const;
    [[nodiscard]] bool IsSleeping(ActorId id) const;
    void WakeUp(ActorId id);
    [[nodiscard]] float mass(ActorId id) const;

    JointId CreateJoint(const JointDesc& desc);
    void DestroyJoint(JointId id);
    [[nodiscard]] bool Exists(JointId id) const;
    [[nodiscard]] int jointCount() const { return _liveJoints; }
    /// World positions of the joint's anchor on each of its two bodies.
    bool GetJointAnchors(JointId id, Vector3& onA, Vector3& onB) const;

    /// Advances the world by exactly one step of `dt` seconds and gathers the step's events.
    void Step(float dt);
    /// What began during the last step, in a stable order.
    [[nodiscard]] const std::vector<WorldEvent>& events() const { return _events; }
    [[nodiscard]] std::int64_t stepCount() const { return _stepCount; }

    /// The nearest hit along a ray, within `maxDistance` and on the layers of `layerMask`.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                 WorldHit& hit) const;
    /// Every hit along a ray, nearest first; returns how many were written to `out`.
    int RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                   std::vector<WorldHit>& out) const;

  private:
    friend class BulletDynamicsWorld;
    friend class BulletPairFilter;
    friend struct BulletRayCollector;
    struct Actor;
    struct Joint;

    Actor* Find(ActorId id);
    const Actor* Find(ActorId id) const;
    btRigidBody* Body(ActorId id);
    const btRigidBody* Body(ActorId id) const;
    bool Refuse(const Actor* a, std::string_view what);
    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    void BeforeSolve(btScalar dt);
    void GatherEvents();
    btCollisionShape* MakeShape(const ShapeDesc& s);
    void ApplyMassProps(Actor& a);
    void Park(Actor& a);
    bool Unpark(Actor& a, const ActorDesc& desc);
    void PlaceBody(Actor& a, Vector3 p, Quaternion q);

    PhysicsSettings _settings;
    std::function<void(std::string_view)> _log;

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<BulletPairFilter> _filter;
    std::unique_ptr<BulletDynamicsWorld> _world;

    std::vector<std::unique_ptr<Actor>> _actors;
    std::vector<std::uint32_t> _freeActors;
    std::vector<std::unique_ptr<Joint>> _joints;
    std::vector<std::uint32_t> _freeJoints;
    /// Removed bodies kept in the world, switched off, to be reused by a body of the same shape.
    std::vector<std::unique_ptr<Actor>> _parked;
    std::size_t _parkedCount = 0;
    std::vector<std::uint32_t> _followers;
    /// Static colliders moved by code lately, kept in the broadphase's moving set.
    std::vector<std::uint32_t> _warm;
    std::vector<std::uint32_t> _pendingLayers;
    std::uint32_t _nextSerial = 1;
    int _liveActors = 0;
    int _liveJoints = 0;
    std::int64_t _stepCount = 0;

    struct Touch {
        std::uint64_t key;
        const btPersistentManifold* manifold;
        bool trigger;
        bool operator<(const Touch& o) const { return key < o.key; }
    };
    std::vector<Touch> _touchNow;
    std::vector<std::uint64_t> _touchPrev;
    std::vector<std::uint64_t> _touchKeys;
    std::vector<WorldEvent> _events;
    std::vector<WorldEvent> _triggerEvents;
    std::vector<std::pair<std::uint64_t, btPersistentManifold*>> _manifoldOrder;
};

}  // namespace Pelk
