#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/bullet/BulletBroadphase.h"
#include "platform/physics/bullet/BulletParts.h"
#include "platform/physics/bullet/SlotPool.h"

namespace Pelk {

class BulletDynamicsWorld;
class BulletPairFilter;

/// The physics backend on Bullet. Its parts are kept in one file per concern: actors and their
/// shapes (BulletActors.cpp), parked bodies kept for reuse (BulletParking.cpp), motion and body
/// settings (BulletMotion.cpp), joints (BulletJoints.cpp), the contact order and the step's events
/// (BulletEvents.cpp) and ray casts (BulletRays.cpp); this file's source holds the world and its step.
class BulletWorld final : public PhysicsBackend {
  public:
    explicit BulletWorld(const PhysicsSettings& settings = {});
    ~BulletWorld() override;
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    void SetLogSink(std::function<void(std::string_view)> sink) override { _log = std::move(sink); }
    [[nodiscard]] const PhysicsSettings& settings() const override { return _settings; }
    void SetQueriesHitTriggers(bool hit) override { _settings.queriesHitTriggers = hit; }
    void SetGravity(Vector3 g) override;
    void SetCollidersMovedBetweenRuns(bool between) override;
    void SetFreeFlight(bool on) override;
    [[nodiscard]] std::int64_t freeSteps() const override;
    void SetCollisionMasks(const std::array<std::uint32_t, 32>& masks) override;

    ActorId CreateActor(const ActorDesc& desc) override;
    void DestroyActor(ActorId id) override;
    [[nodiscard]] bool Exists(ActorId id) const override {
        return _actors.Lookup(id.index, id.generation) != nullptr;
    }
    [[nodiscard]] int actorCount() const override { return _actors.live(); }
    [[nodiscard]] void* user(ActorId id) const override;
    [[nodiscard]] ActorKind kind(ActorId id) const override;

    bool SetPose(ActorId id, Vector3 position, Quaternion rotation) override;
    bool GetPose(ActorId id, Vector3& position, Quaternion& rotation) const override;
    bool GetDynamicPose(ActorId id, bool evenAsleep, Vector3& position, Quaternion& rotation) const override;
    void SetFollow(ActorId follower, ActorId leader) override;

    [[nodiscard]] Vector3 GetVelocity(ActorId id) const override;
    bool SetVelocity(ActorId id, Vector3 v) override;
    [[nodiscard]] Vector3 GetAngularVelocity(ActorId id) const override;
    bool SetAngularVelocity(ActorId id, Vector3 radiansPerSecond) override;
    bool AddForce(ActorId id, Vector3 push, ForceMode mode) override;
    bool AddTorque(ActorId id, Vector3 push, ForceMode mode) override;
    bool AddExplosionPush(ActorId id, float strength, Vector3 centre, float radius, float upwardsModifier,
                          ForceMode mode) override;
    void SetKinematic(ActorId id, bool kinematic) override;
    void SetUseGravity(ActorId id, bool useGravity) override;
    bool SetMass(ActorId id, float mass) override;
    void SetDamping(ActorId id, float linear, float angular) override;
    void SetMaterial(ActorId id, float friction, float bounciness) override;
    void SetLayer(ActorId id, int layer) override;
    [[nodiscard]] int layer(ActorId id) const override;
    [[nodiscard]] bool IsSleeping(ActorId id) const override;
    void WakeUp(ActorId id) override;
    [[nodiscard]] float mass(ActorId id) const override;

    JointId CreateJoint(const JointDesc& desc) override;
    void DestroyJoint(JointId id) override;
    [[nodiscard]] bool Exists(JointId id) const override {
        return _joints.Lookup(id.index, id.generation) != nullptr;
    }
    [[nodiscard]] int jointCount() const override { return _joints.live(); }
    bool GetJointAnchors(JointId id, Vector3& onA, Vector3& onB) const override;

    void Step(float dt) override;
    [[nodiscard]] const std::vector<WorldEvent>& events() const override { return _events; }
    [[nodiscard]] std::int64_t stepCount() const override { return _stepCount; }

    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                 WorldHit& hit) const override;
    int RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                   std::vector<WorldHit>& out) const override;

  private:
    friend class BulletDynamicsWorld;
    friend class BulletPairFilter;
    friend struct BulletRayCollector;
    using Actor = BulletActor;
    using Joint = BulletJoint;

    Actor* Find(ActorId id) const { return _actors.Find(id.index, id.generation); }
    btRigidBody* Body(ActorId id) const {
        Actor* a = Find(id);
        return a ? a->body : nullptr;
    }
    /// The actor a Bullet object belongs to, or nullptr for a parked one.
    const Actor* Owner(const btCollisionObject* o) const {
        int i = o->getUserIndex();
        return i < 0 ? nullptr : &_actors[static_cast<std::size_t>(i)];
    }
    bool Refuse(const Actor* a, std::string_view what);
    bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    void BeforeSolve(btScalar dt);
    /// Puts _manifoldOrder in pair order.
    void SortManifolds();
    void GatherEvents();
    void ApplyMassProps(Actor& a);
    void ApplySweep(Actor& a);
    /// Keeps the thinnest collider that bodies sweep against.
    void NoteSweepTarget(float thinnest, bool plane);
    /// Whether a removed body is kept, switched off, for a body of the same shape.
    [[nodiscard]] bool Parkable(const Actor& a) const;
    void Park(Actor& a);
    bool Unpark(Actor& a, const ActorDesc& desc);
    void PlaceBody(Actor& a, Vector3 p, Quaternion q);
    void ApplyPendingLayers();
    void MoveFollowers();
    void KeepWarm();
    /// Joins the sets of two bodies that a new joint keeps from colliding.
    void Link(Actor& a, Actor& b);
    /// Works the sets out again around bodies whose joints went, and drops the broadphase pairs
    /// inside a set.
    void ApplyLinks();

    PhysicsSettings _settings;
    std::function<void(std::string_view)> _log;

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<BulletBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<BulletPairFilter> _filter;
    std::unique_ptr<BulletDynamicsWorld> _world;

    SlotPool<Actor> _actors;
    SlotPool<Joint> _joints;
    /// Removed bodies kept in the world, switched off, to be reused by a body of the same shape.
    std::vector<std::unique_ptr<Actor>> _parked;
    std::size_t _parkedCount = 0;
    std::vector<std::uint32_t> _followers;
    /// Static colliders moved by code lately, kept in the broadphase's moving set.
    std::vector<std::uint32_t> _warm;
    std::vector<std::uint32_t> _pendingLayers;
    /// Bodies that lost a joint which kept bodies apart: their sets may have split.
    std::vector<std::uint32_t> _relink;
    /// Whether sets grew since the last step (pairs inside one may be in the broadphase).
    bool _linksGrew = false;
    /// ApplyLinks' lists, kept with their memory: a ragdoll laid to rest gives up its joints in a
    /// frame that may otherwise make nothing.
    std::vector<std::uint32_t> _linkMembers;
    std::vector<std::uint32_t> _linkChanged;
    std::uint32_t _nextSerial = 1;
    /// The smallest extent of any static collider or kinematic body so far (infinite: none).
    float _thinnestTarget = std::numeric_limits<float>::infinity();
    /// Whether a ground plane has been added (counted once; planes are not taken away from it).
    int _planes = 0;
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
    struct ManifoldEntry {
        std::uint64_t key;
        std::uint32_t position;
        btPersistentManifold* manifold;
    };
    std::vector<ManifoldEntry> _manifoldOrder;
    std::vector<ManifoldEntry> _manifoldKept;
    std::vector<ManifoldEntry> _manifoldMoved;
};

}  // namespace Pelk
