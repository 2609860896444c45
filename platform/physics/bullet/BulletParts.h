#pragma once

// The pieces the Bullet backend's sources share: conversions, the actor and joint slots, and the
// two Bullet classes it overrides.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace Pelk {

class BulletWorld;

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

inline bool Finite(float f) {
    return std::isfinite(f);
}
inline bool Finite(Vector3 v) {
    return v.IsFinite();
}
inline bool Finite(Quaternion q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

/// The thickness of a shape: its smallest extent (1 for a plane, which has none).
inline float SmallestExtent(const ShapeDesc& s) {
    switch (s.kind) {
        case ShapeKind::Box:
            return std::min({s.size.x, s.size.y, s.size.z});
        case ShapeKind::Sphere:
        case ShapeKind::Capsule:
            return 2.0f * s.radius;
        case ShapeKind::Plane:
            break;
    }
    return 1.0f;
}

/// Bullet's solver, working each constraint row in vector registers (BulletRows.cpp) with the same
/// arithmetic as Bullet's own row step; on machines without SSE2 it is Bullet's as it is.
class BulletSolver final : public btSequentialImpulseConstraintSolver {
  public:
    /// The row step it uses for rows with both limits, or with a lower limit only.
    static btSingleConstraintRowSolver RowStep(bool lowerLimitOnly);

  protected:
    /// Bullet's own, which picks its row steps afresh for every group; ours then take their place.
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* drawer) override;
};

/// The key of a pair of actors by their serial numbers, the smaller first.
inline std::uint64_t PairKey(std::uint32_t s0, std::uint32_t s1) {
    return s0 < s1 ? (std::uint64_t(s0) << 32 | s1) : (std::uint64_t(s1) << 32 | s0);
}

// Fast bodies sweep their motion against static colliders and kinematic bodies only: a sweep that
// met a neighbouring ragdoll part (which moves along with it) would stop the body short and tear the
// joints. Our pair filter decides every broadphase pair, so the group and mask serve the sweeps alone.
inline void SetSweepFilter(btCollisionObject* o, bool dynamic) {
    btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) return;
    p->m_collisionFilterGroup = dynamic ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
    p->m_collisionFilterMask = dynamic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::AllFilter;
}

/// One actor's slot. Bullet objects carry the slot index (user index, -1 once parked) and the
/// actor's serial number (user index 2), which orders contacts.
struct BulletActor {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    bool used = false;
    std::uint32_t serial = 0;
    ActorKind kind = ActorKind::Static;
    bool isTrigger = false;
    int layer = 0;
    int pendingLayer = -1;
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* body = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    std::vector<void*> shapeUsers;
    ShapeDesc single;
    bool compound = false;
    // The single shape's centre in the object's frame: the body's frame sits there, so its centre
    // of mass is the collider's.
    Vector3 comOffset;
    float mass = 1.0f;
    bool useGravity = true;
    bool continuous = true;
    void* user = nullptr;
    std::string name;
    btVector3 approach{0, 0, 0};
    ActorId leader;
    bool warm = false;
    int stillSteps = 0;
    std::vector<std::uint32_t> joints;
    /// The set of bodies joined to this one through joints that keep their bodies from colliding,
    /// named by the serial number of one of them (0: in none). No two bodies of a set collide.
    std::uint32_t linkSet = 0;

    [[nodiscard]] ActorId id() const { return {index, generation}; }
    [[nodiscard]] void* ShapeUser(int child) const {
        if (shapeUsers.empty()) return nullptr;
        if (compound && child >= 0 && child < static_cast<int>(shapeUsers.size())) return shapeUsers[child];
        return shapeUsers[0];
    }
};

/// One joint's slot; `b` is -1 for a joint to the world.
struct BulletJoint {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    bool used = false;
    std::unique_ptr<btTypedConstraint> constraint;
    std::uint32_t a = 0;
    std::int64_t b = -1;
    btTransform frameA;
    btTransform frameB;
    /// Whether its two bodies may not collide (it links them into one set).
    bool apart = false;
};

/// Decides which broadphase pairs may exist: the collision matrix, triggers and movability.
class BulletPairFilter final : public btOverlapFilterCallback {
  public:
    explicit BulletPairFilter(const BulletWorld& w) : _w(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

  private:
    const BulletWorld& _w;
};

/// Hands each island's bodies, contacts and joints to the solver, batching small islands together as
/// Bullet's own island callback does. Each island finds its joints in a table made once per step,
/// where Bullet's callback scans the joint list from the island's first joint to the end for every
/// island: a cost that grows with the square of the number of ragdolls.
class BulletIslandSolver final : public btSimulationIslandManager::IslandCallback {
  public:
    void Setup(btContactSolverInfo& info, btConstraintSolver* solver, btTypedConstraint** sorted, int count,
               btIDebugDraw* drawer, btDispatcher* dispatcher);
    void processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                       int numManifolds, int islandId) override;
    /// Solves what is still batched.
    void Flush();

  private:
    void MakeTable();

    btContactSolverInfo* _info = nullptr;
    btConstraintSolver* _solver = nullptr;
    btTypedConstraint** _sorted = nullptr;
    int _count = 0;
    btIDebugDraw* _drawer = nullptr;
    btDispatcher* _dispatcher = nullptr;
    bool _tableMade = false;
    /// First joint and joint count of each island, by island id.
    std::vector<std::pair<int, int>> _table;
    btAlignedObjectArray<btCollisionObject*> _bodies;
    btAlignedObjectArray<btPersistentManifold*> _manifolds;
    btAlignedObjectArray<btTypedConstraint*> _joints;
};

/// Bullet's world with two hooks before the solver runs: the contact order is made independent of
/// the broadphase's history (so equal inputs give equal results), and each body's velocity as it
/// meets a contact is kept for the contact events. Its sweep contacts reuse their list's memory, and
/// a fast body sweeps once a step (for the solver's contact), not again as it moves.
class BulletDynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    BulletDynamicsWorld(BulletWorld& owner, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                        btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), _owner(owner) {}

    btAlignedObjectArray<btRigidBody*>& nonStaticBodies() { return m_nonStaticRigidBodies; }

    /// Whether a lone body's step that can reach nothing goes by the integration alone
    /// (BulletFreeFlight.cpp).
    bool freeFlight = false;
    /// Steps taken so.
    std::int64_t freeSteps = 0;

  protected:
    /// Bullet's own, but for a world's lone body that can reach nothing in the step: it then moves
    /// by the same operations Bullet's step applies to it (gravity, damping, the solver's velocity
    /// update, integration, sleep) and the broadphase is brought where the step would bring it,
    /// without collision detection, islands or the solver.
    void internalSingleStepSimulation(btScalar timeStep) override;
    void solveConstraints(btContactSolverInfo& info) override;
    /// As Bullet's own, but the list of last step's sweep contacts keeps its memory: Bullet frees
    /// it every step, so each fast body near a collider cost a heap allocation a step. Bodies too
    /// slow to sweep are not predicted a second time.
    void createPredictiveContacts(btScalar timeStep) override;
    /// As Bullet's own, without clamping a fast body's move to its first hit.
    void integrateTransforms(btScalar timeStep) override;
    /// Bullet's own, unless the sweeps of this step have refreshed the bounds already.
    void updateAabbs() override;
    /// A world with exactly one body that is neither static nor kinematic (a preview's ghost among
    /// its obstacles) has one island, that body: it is made here as Bullet's union-find would make
    /// it (the same island tags, companion ids and hit fractions on every object), without building
    /// the union-find; the island's sleep and its contacts then follow Bullet's own rules
    /// (SolveLoneIsland). Any other world goes Bullet's way.
    void calculateSimulationIslands() override;

  private:
    void SolveLoneIsland();
    /// The world's one body, when this step may find it flying free; nullptr otherwise.
    btRigidBody* FreeFlyer();
    /// The solver's work on a body with no contact and no joint: its velocity takes the step's
    /// forces, as btSequentialImpulseConstraintSolver's set-up and write-back give them.
    void SolveAlone(btRigidBody& body, const btContactSolverInfo& info);

    BulletWorld& _owner;
    BulletIslandSolver _islands;
    /// The lone island's body for this step, or nullptr.
    btCollisionObject* _lone = nullptr;
    /// Whether this step's bounds were refreshed before its sweeps.
    bool _boundsDone = false;
    btAlignedObjectArray<btPersistentManifold*> _loneManifolds;
    /// This step's bodies that may move far enough to sweep.
    btAlignedObjectArray<btRigidBody*> _sweepers;
};

}  // namespace Pelk
