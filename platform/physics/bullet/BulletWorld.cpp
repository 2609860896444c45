#include "platform/physics/bullet/BulletWorld.h"

#include <algorithm>
#include <cstdio>

#include "platform/physics/bullet/BulletSphereBox.h"

namespace Pelk {

namespace {

// How long a static collider moved by code stays in the broadphase's moving set once it is still.
constexpr int kWarmSteps = 500;

// Friction and bounciness of a contact: the average of the two colliders'.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

}  // namespace

std::unique_ptr<PhysicsBackend> CreatePhysicsBackend(const PhysicsSettings& settings) {
    return std::make_unique<BulletWorld>(settings);
}

bool BulletPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return _w.PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                          static_cast<const btCollisionObject*>(p1->m_clientObject));
}

namespace {

// A joint's island: its first body's, or the second's when the first is in none (a static body).
int IslandOf(const btTypedConstraint* c) {
    int a = c->getRigidBodyA().getIslandTag();
    return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
}

struct ByIsland {
    bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const {
        return IslandOf(a) < IslandOf(b);
    }
};

}  // namespace

void BulletIslandSolver::Setup(btContactSolverInfo& info, btConstraintSolver* solver,
                               btTypedConstraint** sorted, int count, btIDebugDraw* drawer,
                               btDispatcher* dispatcher) {
    _info = &info;
    _solver = solver;
    _sorted = sorted;
    _count = count;
    _drawer = drawer;
    _dispatcher = dispatcher;
    _tableMade = false;
    _bodies.resize(0);
    _manifolds.resize(0);
    _joints.resize(0);
}

void BulletIslandSolver::MakeTable() {
    _tableMade = true;
    for (auto& entry : _table) entry = {0, 0};
    for (int i = 0; i < _count; ++i) {
        int island = IslandOf(_sorted[i]);
        if (island < 0) continue;
        if (static_cast<std::size_t>(island) >= _table.size())
            _table.resize(static_cast<std::size_t>(island) + 1, {0, 0});
        auto& entry = _table[static_cast<std::size_t>(island)];
        if (entry.second == 0) entry.first = i;
        ++entry.second;
    }
}

void BulletIslandSolver::processIsland(btCollisionObject** bodies, int numBodies,
                                       btPersistentManifold** manifolds, int numManifolds, int islandId) {
    if (islandId < 0) {
        // Islands not split: everything at once.
        _solver->solveGroup(bodies, numBodies, manifolds, numManifolds, _count ? _sorted : nullptr, _count,
                            *_info, _drawer, _dispatcher);
        return;
    }
    if (!_tableMade) MakeTable();
    btTypedConstraint** first = nullptr;
    int joints = 0;
    if (static_cast<std::size_t>(islandId) < _table.size() &&
        _table[static_cast<std::size_t>(islandId)].second > 0) {
        first = _sorted + _table[static_cast<std::size_t>(islandId)].first;
        joints = _table[static_cast<std::size_t>(islandId)].second;
    }
    if (_info->m_minimumSolverBatchSize <= 1) {
        _solver->solveGroup(bodies, numBodies, manifolds, numManifolds, first, joints, *_info, _drawer,
                            _dispatcher);
        return;
    }
    for (int i = 0; i < numBodies; ++i) _bodies.push_back(bodies[i]);
    for (int i = 0; i < numManifolds; ++i) _manifolds.push_back(manifolds[i]);
    for (int i = 0; i < joints; ++i) _joints.push_back(first[i]);
    if (_joints.size() + _manifolds.size() > _info->m_minimumSolverBatchSize) Flush();
}

void BulletIslandSolver::Flush() {
    _solver->solveGroup(_bodies.size() ? &_bodies[0] : nullptr, _bodies.size(),
                        _manifolds.size() ? &_manifolds[0] : nullptr, _manifolds.size(),
                        _joints.size() ? &_joints[0] : nullptr, _joints.size(), *_info, _drawer, _dispatcher);
    _bodies.resize(0);
    _manifolds.resize(0);
    _joints.resize(0);
}

void BulletDynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    _owner.BeforeSolve(info.m_timeStep);
    // Bullet's own steps, with our island callback in place of its.
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByIsland());
    btTypedConstraint** sorted = m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr;
    _islands.Setup(info, m_constraintSolver, sorted, m_sortedConstraints.size(), m_debugDrawer,
                   m_dispatcher1);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
    if (_lone) {
        SolveLoneIsland();
    } else {
        m_islandManager->buildAndProcessIslands(m_dispatcher1, this, &_islands);
    }
    _islands.Flush();
    m_constraintSolver->allSolved(info, m_debugDrawer);
}

void BulletDynamicsWorld::calculateSimulationIslands() {
    _lone = nullptr;
    int lone = -1;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        if (m_collisionObjects[i]->isStaticOrKinematicObject()) continue;
        if (lone >= 0) {
            lone = -1;
            break;
        }
        lone = i;
    }
    // Bullet's deterministic pair order and unsplit islands sort and hand over contacts otherwise.
    if (lone < 0 || getDispatchInfo().m_deterministicOverlappingPairs ||
        !m_islandManager->getSplitIslands()) {
        btDiscreteDynamicsWorld::calculateSimulationIslands();
        return;
    }
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        o->setHitFraction(1.0f);
        o->setIslandTag(i == lone ? 0 : -1);
        o->setCompanionId(i == lone ? -1 : -2);
    }
    _lone = m_collisionObjects[lone];
}

namespace {

// Bullet's order of an island's contacts: by island, the first body's unless it is in none.
int IslandOfManifold(const btPersistentManifold* m) {
    int island = m->getBody0()->getIslandTag();
    return island >= 0 ? island : m->getBody1()->getIslandTag();
}
struct ByManifoldIsland {
    bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
        return IslandOfManifold(a) < IslandOfManifold(b);
    }
};

}  // namespace

void BulletDynamicsWorld::SolveLoneIsland() {
    btCollisionObject* body = _lone;
    // The island sleeps once its body no longer keeps awake.
    int state = body->getActivationState();
    if (state != ACTIVE_TAG && state != DISABLE_DEACTIVATION) body->setActivationState(ISLAND_SLEEPING);
    // Contacts of anything awake; a kinematic body wakes what it touches.
    _loneManifolds.resize(0);
    for (int i = 0; i < m_dispatcher1->getNumManifolds(); ++i) {
        btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (!((a && a->getActivationState() != ISLAND_SLEEPING) ||
              (b && b->getActivationState() != ISLAND_SLEEPING)))
            continue;
        if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse())
            b->activate();
        if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse())
            a->activate();
        if (m_dispatcher1->needsResponse(a, b)) _loneManifolds.push_back(m);
    }
    int count = _loneManifolds.size();
    if (count > 1) _loneManifolds.quickSort(ByManifoldIsland());
    // The island takes the run of its contacts that the sorted list starts with.
    int own = 0;
    if (count > 0 && IslandOfManifold(_loneManifolds[0]) == 0)
        while (own < count && IslandOfManifold(_loneManifolds[own]) == 0) ++own;
    if (!body->isActive()) return;
    _islands.processIsland(&body, 1, own ? &_loneManifolds[0] : nullptr, own, 0);
}

void BulletDynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
        m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
    m_predictiveManifolds.resize(0);
    // Bullet predicts each body's move to see whether it is long enough to sweep; a body whose
    // speed keeps its move well within the sweep's threshold is passed over here (the move is the
    // speed times the step, give or take the rounding of its position). The others go Bullet's way,
    // in the same order.
    const bool continuous = getDispatchInfo().m_useContinuous;
    _sweepers.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        const btScalar threshold = body->getCcdSquareMotionThreshold();
        if (continuous && threshold > 0 && body->isActive() && !body->isStaticOrKinematicObject()) {
            const btVector3& o = body->getWorldTransform().getOrigin();
            const btScalar move = (body->getLinearVelocity() * timeStep).length();
            const btScalar slack = 1e-6f * (1 + btFabs(o.x()) + btFabs(o.y()) + btFabs(o.z()) + move);
            if ((move + slack) * (move + slack) >= threshold) {
                _sweepers.push_back(body);
                continue;
            }
        }
        body->setHitFraction(1.0f);
    }
    if (_sweepers.size() == 0) return;
    // The bounds of this step first (Bullet refreshes them after the sweeps; nothing in between
    // moves a body, so they come out the same): each sweep then lies within its body's bounds.
    btCollisionWorld::updateAabbs();
    _boundsDone = true;
    // One at a time, so that the broadphase knows whose sweep it walks for.
    auto& broadphase = static_cast<BulletBroadphase&>(*getBroadphase());
    for (int i = 0; i < _sweepers.size(); ++i) {
        broadphase.sweeper = _sweepers[i]->getBroadphaseHandle();
        createPredictiveContactsInternal(&_sweepers[i], 1, timeStep);
    }
    broadphase.sweeper = nullptr;
}

void BulletDynamicsWorld::updateAabbs() {
    if (_boundsDone) {
        _boundsDone = false;
        return;
    }
    btDiscreteDynamicsWorld::updateAabbs();
}

void BulletDynamicsWorld::integrateTransforms(btScalar timeStep) {
    // A fast body has already swept its motion before the solver and met what it would pass
    // through as a contact the solver honours; Bullet's second sweep, which clamps the move to the
    // first hit once more, is left out.
    btDispatcherInfo& dispatch = getDispatchInfo();
    const bool continuous = dispatch.m_useContinuous;
    dispatch.m_useContinuous = false;
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    dispatch.m_useContinuous = continuous;
}

BulletWorld::BulletWorld(const PhysicsSettings& settings) : _settings(settings) {
    gCalculateCombinedFrictionCallback = &CombineFriction;
    gCalculateCombinedRestitutionCallback = &CombineRestitution;
    // Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, some 4 MB
    // that a new world writes through at once (page by page, a good part of the program's start).
    // The busiest shipped level keeps about 500 manifolds; past the pools Bullet takes more from
    // the heap, which changes nothing in the simulation.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    _config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    UseSphereBoxContacts(*_dispatcher);
    _broadphase = std::make_unique<BulletBroadphase>();
    _solver = std::make_unique<BulletSolver>();
    _filter = std::make_unique<BulletPairFilter>(*this);
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_filter.get());
    _world = std::make_unique<BulletDynamicsWorld>(*this, _dispatcher.get(), _broadphase.get(), _solver.get(),
                                                   _config.get());
    // Bounds are refreshed only for what moves: awake bodies by the world, static colliders and
    // kinematic bodies when code moves them.
    _world->setForceUpdateAllAabbs(false);
    _world->setGravity(ToBt(settings.gravity));
    auto& info = _world->getSolverInfo();
    info.m_numIterations = std::max(1, settings.solverIterations);
    info.m_restitutionVelocityThreshold = settings.bounceThreshold;
    _linkMembers.reserve(64);
    _linkChanged.reserve(64);
    _log = [](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    };
}

BulletWorld::~BulletWorld() {
    for (std::size_t i = 0; i < _joints.size(); ++i)
        if (_joints[i].used) _world->removeConstraint(_joints[i].constraint.get());
    for (std::size_t i = 0; i < _actors.size(); ++i)
        if (_actors[i].used && _actors[i].object) _world->removeCollisionObject(_actors[i].object.get());
    for (std::size_t i = 0; i < _parkedCount; ++i) _world->removeCollisionObject(_parked[i]->object.get());
}

void BulletWorld::SetGravity(Vector3 g) {
    if (!Finite(g)) {
        Refuse(nullptr, "a non-finite gravity");
        return;
    }
    _settings.gravity = g;
    _world->setGravity(ToBt(g));
    for (std::size_t i = 0; i < _actors.size(); ++i) {
        Actor& a = _actors[i];
        if (a.used && a.body && a.kind == ActorKind::Dynamic) {
            a.body->setGravity(a.useGravity ? ToBt(g) : btVector3(0, 0, 0));
            a.body->activate();
        }
    }
}

void BulletWorld::SetFreeFlight(bool on) {
    _world->freeFlight = on;
}

std::int64_t BulletWorld::freeSteps() const {
    return _world->freeSteps;
}

void BulletWorld::SetCollidersMovedBetweenRuns(bool between) {
    _broadphase->keepMovedStill = between;
    if (!between) return;
    // Moved colliders now stay with the still ones (BulletBroadphase): none needs keeping warm.
    for (std::uint32_t i : _warm) _actors[i].warm = false;
    _warm.clear();
}

void BulletWorld::SetCollisionMasks(const std::array<std::uint32_t, 32>& masks) {
    _settings.collisionMasks = masks;
    for (std::size_t i = 0; i < _actors.size(); ++i) {
        Actor& a = _actors[i];
        if (a.used && a.pendingLayer < 0) {
            a.pendingLayer = a.layer;
            _pendingLayers.push_back(a.index);
        }
    }
}

bool BulletWorld::Refuse(const Actor* a, std::string_view what) {
    std::string line = "Physics: refused ";
    line += what;
    if (a && !a->name.empty()) {
        line += " for \"";
        line += a->name;
        line += "\"";
    }
    if (_log) _log(line);
    return false;
}

void* BulletWorld::user(ActorId id) const {
    const Actor* a = Find(id);
    return a ? a->user : nullptr;
}
ActorKind BulletWorld::kind(ActorId id) const {
    const Actor* a = Find(id);
    return a ? a->kind : ActorKind::Static;
}

void BulletWorld::ApplyPendingLayers() {
    for (std::uint32_t idx : _pendingLayers) {
        Actor& a = _actors[idx];
        if (!a.used || a.pendingLayer < 0) continue;
        a.layer = a.pendingLayer;
        a.pendingLayer = -1;
        _world->refreshBroadphaseProxy(a.object.get());
        if (a.body) a.body->activate(true);
    }
    _pendingLayers.clear();
}

void BulletWorld::MoveFollowers() {
    // Followers move every step: Bullet's moving tree suits them.
    const bool keepStill = _broadphase->keepMovedStill;
    _broadphase->keepMovedStill = false;
    for (std::size_t i = 0; i < _followers.size();) {
        Actor& f = _actors[_followers[i]];
        Vector3 p;
        Quaternion q;
        if (!f.used || !GetPose(f.leader, p, q)) {
            _followers[i] = _followers.back();
            _followers.pop_back();
            continue;
        }
        f.object->setWorldTransform(btTransform(ToBt(q), ToBt(p + q * f.comOffset)));
        _world->updateSingleAabb(f.object.get());
        ++i;
    }
    _broadphase->keepMovedStill = keepStill;
}

void BulletWorld::KeepWarm() {
    // The broadphase moves colliders that stay still for two steps into its fixed set, and moving
    // one back costs tree nodes from the heap. Colliders that code moves now and then (a preview's
    // obstacle copies, moved once a frame) are kept in the moving set while they are in use.
    for (std::size_t i = 0; i < _warm.size();) {
        Actor& w = _actors[_warm[i]];
        if (++w.stillSteps > kWarmSteps) {
            w.warm = false;
            _warm[i] = _warm.back();
            _warm.pop_back();
            continue;
        }
        btBroadphaseProxy* p = w.object->getBroadphaseHandle();
        _broadphase->setAabb(p, p->m_aabbMin, p->m_aabbMax, _dispatcher.get());
        ++i;
    }
}

void BulletWorld::Step(float dt) {
    if (!Finite(dt) || dt <= 0) return;
    ApplyPendingLayers();
    ApplyLinks();
    MoveFollowers();
    KeepWarm();
    // Every ray test inside the step is a fast body's sweep.
    _broadphase->sweepsOnly = true;
    _world->stepSimulation(dt, 0, dt);
    _broadphase->sweepsOnly = false;
    ++_stepCount;
    GatherEvents();
}

}  // namespace Pelk
