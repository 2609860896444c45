#include "platform/physics/bullet/BulletWorld.h"

#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/math/Mathf.h"

namespace Pelk {

namespace {

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

bool Finite(float f) {
    return std::isfinite(f);
}
bool Finite(Vector3 v) {
    return v.IsFinite();
}
bool Finite(Quaternion q) {
    return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w);
}

// Where switched-off bodies wait: far from anything, so coming back is always a teleport that makes
// the broadphase look for pairs again.
const btVector3 kParkingPlace(1.0e6f, 1.0e6f, 1.0e6f);
constexpr std::size_t kMaxParked = 8;
// Two colliders count as touching once they are this close.
constexpr float kContactOffset = 0.01f;
// How long a static collider moved by code stays in the broadphase's moving set once it is still.
constexpr int kWarmSteps = 500;

// Friction and bounciness of a contact: the average of the two colliders'.
btScalar CombineAverage(const btCollisionObject* a, const btCollisionObject* b, bool friction) {
    return friction ? (a->getFriction() + b->getFriction()) * 0.5f
                    : (a->getRestitution() + b->getRestitution()) * 0.5f;
}
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return CombineAverage(a, b, true);
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return CombineAverage(a, b, false);
}

bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction;
}

// Fast bodies sweep their motion against static colliders and kinematic bodies only: a sweep that
// met a neighbouring ragdoll part (which moves along with it) would stop the body short and tear the
// joints. Our pair filter decides every broadphase pair, so the group and mask serve the sweeps alone.
void SetSweepFilter(btCollisionObject* o, bool dynamic) {
    btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) return;
    p->m_collisionFilterGroup = dynamic ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
    p->m_collisionFilterMask = dynamic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::AllFilter;
}

}  // namespace

struct BulletWorld::Actor {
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

    ActorId id() const { return {index, generation}; }
    void* ShapeUser(int child) const {
        if (shapeUsers.empty()) return nullptr;
        if (compound && child >= 0 && child < static_cast<int>(shapeUsers.size())) return shapeUsers[child];
        return shapeUsers[0];
    }
};

struct BulletWorld::Joint {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    bool used = false;
    std::unique_ptr<btTypedConstraint> constraint;
    std::uint32_t a = 0;
    std::int64_t b = -1;
    btTransform frameA;
    btTransform frameB;
};

/// Decides which broadphase pairs may exist: the collision matrix, triggers and movability.
class BulletPairFilter final : public btOverlapFilterCallback {
  public:
    explicit BulletPairFilter(const BulletWorld& w) : _w(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return _w.PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                              static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

  private:
    const BulletWorld& _w;
};

/// Bullet's world with two hooks before the solver runs: the contact order is made independent of
/// the broadphase's history (so equal inputs give equal results), and each body's velocity as it
/// meets a contact is kept for the contact events.
class BulletDynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    BulletDynamicsWorld(BulletWorld& owner, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                        btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), _owner(owner) {}

    btAlignedObjectArray<btRigidBody*>& nonStaticBodies() { return m_nonStaticRigidBodies; }

  protected:
    void solveConstraints(btContactSolverInfo& info) override {
        _owner.BeforeSolve(info.m_timeStep);
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

  private:
    BulletWorld& _owner;
};

BulletWorld::BulletWorld(const PhysicsSettings& settings) : _settings(settings) {
    gCalculateCombinedFrictionCallback = &CombineFriction;
    gCalculateCombinedRestitutionCallback = &CombineRestitution;
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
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
    _log = [](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    };
}

BulletWorld::~BulletWorld() {
    for (auto& j : _joints)
        if (j->used) _world->removeConstraint(j->constraint.get());
    for (auto& a : _actors)
        if (a->used && a->object) _world->removeCollisionObject(a->object.get());
    for (std::size_t i = 0; i < _parkedCount; ++i) _world->removeCollisionObject(_parked[i]->object.get());
}

void BulletWorld::SetGravity(Vector3 g) {
    if (!Finite(g)) {
        Refuse(nullptr, "a non-finite gravity");
        return;
    }
    _settings.gravity = g;
    _world->setGravity(ToBt(g));
    for (auto& a : _actors)
        if (a->used && a->body && a->kind == ActorKind::Dynamic) {
            a->body->setGravity(a->useGravity ? ToBt(g) : btVector3(0, 0, 0));
            a->body->activate();
        }
}

void BulletWorld::SetCollisionMasks(const std::array<std::uint32_t, 32>& masks) {
    _settings.collisionMasks = masks;
    for (auto& a : _actors)
        if (a->used && a->pendingLayer < 0) {
            a->pendingLayer = a->layer;
            _pendingLayers.push_back(a->index);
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

BulletWorld::Actor* BulletWorld::Find(ActorId id) {
    if (!id.valid() || id.index >= _actors.size()) return nullptr;
    Actor* a = _actors[id.index].get();
    return a->used && a->generation == id.generation ? a : nullptr;
}
const BulletWorld::Actor* BulletWorld::Find(ActorId id) const {
    return const_cast<BulletWorld*>(this)->Find(id);
}
btRigidBody* BulletWorld::Body(ActorId id) {
    Actor* a = Find(id);
    return a ? a->body : nullptr;
}
const btRigidBody* BulletWorld::Body(ActorId id) const {
    const Actor* a = Find(id);
    return a ? a->body : nullptr;
}
void* BulletWorld::user(ActorId id) const {
    const Actor* a = Find(id);
    return a ? a->user : nullptr;
}
ActorKind BulletWorld::kind(ActorId id) const {
    const Actor* a = Find(id);
    return a ? a->kind : ActorKind::Static;
}

btCollisionShape* BulletWorld::MakeShape(const ShapeDesc& s) {
    switch (s.kind) {
        case ShapeKind::Box:
            return new btBoxShape(ToBt(s.size * 0.5f));
        case ShapeKind::Sphere:
            return new btSphereShape(s.radius);
        case ShapeKind::Capsule: {
            float cylinder = std::max(0.0f, s.height - 2.0f * s.radius);
            if (s.direction == 0) return new btCapsuleShapeX(s.radius, cylinder);
            if (s.direction == 2) return new btCapsuleShapeZ(s.radius, cylinder);
            return new btCapsuleShape(s.radius, cylinder);
        }
        case ShapeKind::Plane: {
            Vector3 n = s.normal.normalized();
            return new btStaticPlaneShape(ToBt(n), Vector3::Dot(n, s.center));
        }
    }
    return nullptr;
}

namespace {

bool ShapeValid(const ShapeDesc& s, ActorKind kind, std::string& why) {
    if (!Finite(s.center)) return (why = "a non-finite collider centre", false);
    switch (s.kind) {
        case ShapeKind::Box:
            if (!Finite(s.size) || s.size.x <= 0 || s.size.y <= 0 || s.size.z <= 0)
                return (why = "a box collider without a positive size", false);
            break;
        case ShapeKind::Sphere:
            if (!Finite(s.radius) || s.radius <= 0)
                return (why = "a sphere collider without a positive radius", false);
            break;
        case ShapeKind::Capsule:
            if (!Finite(s.radius) || !Finite(s.height) || s.radius <= 0 || s.height <= 0)
                return (why = "a capsule collider without a positive radius and height", false);
            if (s.direction < 0 || s.direction > 2)
                return (why = "a capsule axis other than 0, 1 or 2", false);
            break;
        case ShapeKind::Plane:
            if (kind != ActorKind::Static) return (why = "a plane collider on a moving body", false);
            if (!Finite(s.normal) || s.normal.sqrMagnitude() < 1e-8f)
                return (why = "a plane collider without a normal", false);
            break;
    }
    return true;
}

float SmallestExtent(const ShapeDesc& s) {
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

}  // namespace

void BulletWorld::ApplyMassProps(Actor& a) {
    btRigidBody* b = a.body;
    if (!b) return;
    if (a.kind == ActorKind::Dynamic) {
        btVector3 inertia(0, 0, 0);
        a.shape->calculateLocalInertia(a.mass, inertia);
        b->setMassProps(a.mass, inertia);
        b->setGravity(a.useGravity ? ToBt(_settings.gravity) : btVector3(0, 0, 0));
    } else {
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setGravity(btVector3(0, 0, 0));
    }
    b->updateInertiaTensor();
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (a.kind == ActorKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->setCollisionFlags(flags);
    if (a.kind == ActorKind::Kinematic) {
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
    }
}

void BulletWorld::PlaceBody(Actor& a, Vector3 p, Quaternion q) {
    btTransform t(ToBt(q), ToBt(p + q * a.comOffset));
    a.object->setWorldTransform(t);
    a.object->setInterpolationWorldTransform(t);
}

ActorId BulletWorld::CreateActor(const ActorDesc& d) {
    std::string why;
    Actor probe;
    probe.name = d.name;
    if (d.shapeCount < 1 || !d.shapes) return Refuse(&probe, "an actor without a collider"), ActorId{};
    if (!Finite(d.position) || !Finite(d.rotation)) return Refuse(&probe, "a non-finite position"), ActorId{};
    if (d.kind == ActorKind::Dynamic && (!Finite(d.mass) || d.mass <= 0))
        return Refuse(&probe, "a mass that is not above 0"), ActorId{};
    if (!Finite(d.linearDamping) || !Finite(d.angularDamping) || !Finite(d.friction) || !Finite(d.bounciness))
        return Refuse(&probe, "a non-finite material or damping"), ActorId{};
    if (d.layer < 0 || d.layer > 31) return Refuse(&probe, "a layer outside 0 to 31"), ActorId{};
    for (int i = 0; i < d.shapeCount; ++i)
        if (!ShapeValid(d.shapes[i], d.kind, why)) return Refuse(&probe, why), ActorId{};

    std::uint32_t index;
    if (!_freeActors.empty()) {
        index = _freeActors.back();
        _freeActors.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_actors.size());
        _actors.push_back(std::make_unique<Actor>());
        _actors.back()->index = index;
    }
    Actor& a = *_actors[index];
    a.used = true;
    a.serial = _nextSerial++;
    a.kind = d.kind;
    a.isTrigger = d.isTrigger;
    a.layer = d.layer;
    a.pendingLayer = -1;
    a.mass = d.kind == ActorKind::Dynamic ? d.mass : 0.0f;
    a.useGravity = d.useGravity;
    a.continuous = d.continuous;
    a.user = d.user;
    a.name = d.name;
    a.approach = btVector3(0, 0, 0);
    a.leader = {};
    a.warm = false;
    a.stillSteps = 0;
    a.joints.clear();
    a.shapeUsers.clear();
    for (int i = 0; i < d.shapeCount; ++i) a.shapeUsers.push_back(d.shapes[i].user);
    a.compound = d.shapeCount > 1;
    a.single = d.shapes[0];
    a.comOffset = a.compound ? Vector3{} : d.shapes[0].center;
    if (a.single.kind == ShapeKind::Plane) a.comOffset = {};

    bool isBody = d.kind != ActorKind::Static;
    if (!(isBody && !a.compound && Unpark(a, d))) {
        if (a.compound) {
            auto* comp = new btCompoundShape(false, d.shapeCount);
            for (int i = 0; i < d.shapeCount; ++i) {
                a.children.emplace_back(MakeShape(d.shapes[i]));
                comp->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(d.shapes[i].center)),
                                    a.children.back().get());
            }
            a.shape.reset(comp);
        } else {
            a.shape.reset(MakeShape(d.shapes[0]));
        }
        if (isBody) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, a.shape.get());
            auto* body = new btRigidBody(info);
            a.object.reset(body);
            a.body = body;
        } else {
            a.object = std::make_unique<btCollisionObject>();
            a.object->setCollisionShape(a.shape.get());
            a.body = nullptr;
        }
        a.object->setUserIndex(static_cast<int>(index));
        a.object->setUserIndex2(static_cast<int>(a.serial));
        PlaceBody(a, d.position, d.rotation);
        int flags = 0;
        if (d.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (!isBody) flags |= btCollisionObject::CF_STATIC_OBJECT;
        a.object->setCollisionFlags(flags);
        a.object->setFriction(d.friction);
        a.object->setRestitution(d.bounciness);
        if (a.body) {
            a.body->setFlags(a.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            a.body->setDamping(Mathf::Clamp01(d.linearDamping), Mathf::Clamp01(d.angularDamping));
            ApplyMassProps(a);
            if (d.continuous && d.kind == ActorKind::Dynamic && !a.compound) {
                float e = SmallestExtent(a.single);
                a.body->setCcdMotionThreshold(e * 0.5f);
                a.body->setCcdSweptSphereRadius(e * 0.4f);
            }
            _world->addRigidBody(a.body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
            SetSweepFilter(a.body, d.kind == ActorKind::Dynamic);
        } else {
            // Static colliders do not wake anything by themselves and keep their bounds until moved.
            a.object->forceActivationState(ISLAND_SLEEPING);
            _world->addCollisionObject(a.object.get(), btBroadphaseProxy::AllFilter,
                                       btBroadphaseProxy::AllFilter);
            SetSweepFilter(a.object.get(), false);
        }
    }
    ++_liveActors;
    return a.id();
}

bool BulletWorld::Unpark(Actor& a, const ActorDesc& d) {
    auto end = _parked.begin() + static_cast<std::ptrdiff_t>(_parkedCount);
    auto it = std::find_if(_parked.begin(), end, [&](const std::unique_ptr<Actor>& p) {
        return SameShape(p->single, d.shapes[0]) && p->continuous == d.continuous;
    });
    if (it == end) return false;
    Actor& p = **it;
    a.object = std::move(p.object);
    a.shape = std::move(p.shape);
    a.body = static_cast<btRigidBody*>(a.object.get());
    p.body = nullptr;
    // The emptied holder goes behind the parked ones, for the next park.
    std::iter_swap(it, end - 1);
    --_parkedCount;

    btRigidBody* b = a.body;
    b->setUserIndex(static_cast<int>(a.index));
    b->setUserIndex2(static_cast<int>(a.serial));
    int flags = d.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    b->setCollisionFlags(flags);
    b->setFriction(d.friction);
    b->setRestitution(d.bounciness);
    b->setDamping(Mathf::Clamp01(d.linearDamping), Mathf::Clamp01(d.angularDamping));
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    b->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
    b->setHitFraction(1);
    ApplyMassProps(a);
    SetSweepFilter(b, d.kind == ActorKind::Dynamic);
    PlaceBody(a, d.position, d.rotation);
    _world->updateSingleAabb(b);
    return true;
}

void BulletWorld::Park(Actor& a) {
    btRigidBody* b = a.body;
    b->setUserIndex(-1);
    b->setUserIndex2(0);
    _broadphase->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(b->getBroadphaseHandle(),
                                                                                  _dispatcher.get());
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->clearForces();
    btTransform far(btQuaternion::getIdentity(), kParkingPlace);
    b->setWorldTransform(far);
    b->setInterpolationWorldTransform(far);
    b->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    b->setMassProps(0, btVector3(0, 0, 0));
    b->setGravity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
    _world->updateSingleAabb(b);
    b->forceActivationState(DISABLE_SIMULATION);
    if (_parkedCount == _parked.size()) _parked.push_back(std::make_unique<Actor>());
    Actor& slot = *_parked[_parkedCount++];
    slot.object = std::move(a.object);
    slot.shape = std::move(a.shape);
    slot.body = b;
    slot.single = a.single;
    slot.continuous = a.continuous;
    a.body = nullptr;
}

void BulletWorld::DestroyActor(ActorId id) {
    Actor* a = Find(id);
    if (!a) return;
    while (!a->joints.empty()) {
        Joint& j = *_joints[a->joints.back()];
        DestroyJoint({j.index, j.generation});
    }
    bool parkable = a->body && !a->compound && _parkedCount < kMaxParked;
    if (parkable) {
        Park(*a);
    } else {
        _world->removeCollisionObject(a->object.get());
        a->object.reset();
        a->body = nullptr;
        a->shape.reset();
        a->children.clear();
    }
    if (a->leader.valid()) SetFollow(id, {});
    if (a->warm) {
        _warm.erase(std::find(_warm.begin(), _warm.end(), a->index));
        a->warm = false;
    }
    a->used = false;
    a->user = nullptr;
    if (++a->generation == 0) a->generation = 1;
    _freeActors.push_back(a->index);
    --_liveActors;
}

bool BulletWorld::PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
    int i0 = o0->getUserIndex(), i1 = o1->getUserIndex();
    if (i0 < 0 || i1 < 0) return false;
    const Actor& a = *_actors[static_cast<std::size_t>(i0)];
    const Actor& b = *_actors[static_cast<std::size_t>(i1)];
    if (!_settings.LayersCollide(a.layer, b.layer)) return false;
    if (a.isTrigger && b.isTrigger) return false;
    if (a.kind == ActorKind::Dynamic || b.kind == ActorKind::Dynamic) return true;
    // Neither is moved by forces: only a trigger meeting a kinematic body matters.
    bool aKinematic = a.kind == ActorKind::Kinematic, bKinematic = b.kind == ActorKind::Kinematic;
    return (a.isTrigger && bKinematic) || (b.isTrigger && aKinematic);
}

bool BulletWorld::SetPose(ActorId id, Vector3 p, Quaternion q) {
    Actor* a = Find(id);
    if (!a) return false;
    if (!Finite(p) || !Finite(q)) return Refuse(a, "a non-finite position");
    q = q.normalized();
    btTransform t(ToBt(q), ToBt(p + q * a->comOffset));
    a->object->setWorldTransform(t);
    if (a->kind == ActorKind::Dynamic) {
        a->object->setInterpolationWorldTransform(t);
        a->body->activate(true);
    } else if (a->kind == ActorKind::Static) {
        a->object->setInterpolationWorldTransform(t);
        a->stillSteps = 0;
        if (!a->warm) {
            a->warm = true;
            _warm.push_back(a->index);
        }
    }
    // Kinematic bodies keep their previous pose as the interpolation pose: the step derives their
    // velocity from the move, so they push what they meet.
    _world->updateSingleAabb(a->object.get());
    return true;
}

bool BulletWorld::GetPose(ActorId id, Vector3& p, Quaternion& q) const {
    const Actor* a = Find(id);
    if (!a) return false;
    const btTransform& t = a->object->getWorldTransform();
    q = FromBt(t.getRotation());
    p = FromBt(t.getOrigin()) - q * a->comOffset;
    return true;
}

bool BulletWorld::GetDynamicPose(ActorId id, bool evenAsleep, Vector3& p, Quaternion& q) const {
    const Actor* a = Find(id);
    if (!a || a->kind != ActorKind::Dynamic || (!evenAsleep && !a->body->isActive())) return false;
    const btTransform& t = a->object->getWorldTransform();
    q = FromBt(t.getRotation());
    p = FromBt(t.getOrigin()) - q * a->comOffset;
    return true;
}

void BulletWorld::SetFollow(ActorId follower, ActorId leader) {
    Actor* f = Find(follower);
    if (!f) return;
    f->leader = leader;
    auto it = std::find(_followers.begin(), _followers.end(), f->index);
    if (leader.valid() && it == _followers.end()) _followers.push_back(f->index);
    if (!leader.valid() && it != _followers.end()) _followers.erase(it);
}

Vector3 BulletWorld::GetVelocity(ActorId id) const {
    const btRigidBody* b = Body(id);
    return b ? FromBt(b->getLinearVelocity()) : Vector3{};
}
bool BulletWorld::SetVelocity(ActorId id, Vector3 v) {
    Actor* a = Find(id);
    if (!a || !a->body || a->kind != ActorKind::Dynamic) return false;
    if (!Finite(v)) return Refuse(a, "a non-finite velocity");
    a->body->setLinearVelocity(ToBt(v));
    a->body->activate(true);
    return true;
}
Vector3 BulletWorld::GetAngularVelocity(ActorId id) const {
    const btRigidBody* b = Body(id);
    return b ? FromBt(b->getAngularVelocity()) : Vector3{};
}
bool BulletWorld::SetAngularVelocity(ActorId id, Vector3 w) {
    Actor* a = Find(id);
    if (!a || !a->body || a->kind != ActorKind::Dynamic) return false;
    if (!Finite(w)) return Refuse(a, "a non-finite angular velocity");
    a->body->setAngularVelocity(ToBt(w));
    a->body->activate(true);
    return true;
}

bool BulletWorld::AddForce(ActorId id, Vector3 push, ForceMode mode) {
    Actor* a = Find(id);
    if (!a || !a->body) return false;
    if (!Finite(push)) return Refuse(a, "a non-finite push");
    if (a->kind != ActorKind::Dynamic) return false;
    btRigidBody* b = a->body;
    btVector3 f = ToBt(push);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            b->applyCentralForce(f * a->mass);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + f);
            break;
    }
    b->activate(true);
    return true;
}

bool BulletWorld::AddTorque(ActorId id, Vector3 push, ForceMode mode) {
    Actor* a = Find(id);
    if (!a || !a->body) return false;
    if (!Finite(push)) return Refuse(a, "a non-finite torque");
    if (a->kind != ActorKind::Dynamic) return false;
    btRigidBody* b = a->body;
    btVector3 t = ToBt(push);
    btMatrix3x3 inertia = b->getInvInertiaTensorWorld();
    bool invertible = inertia.determinant() != 0;
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            if (invertible) b->applyTorque(inertia.inverse() * t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t);
            break;
    }
    b->activate(true);
    return true;
}

bool BulletWorld::AddExplosionPush(ActorId id, float strength, Vector3 centre, float radius,
                                   float upwardsModifier, ForceMode mode) {
    Actor* a = Find(id);
    if (!a || !a->body) return false;
    if (!Finite(strength) || !Finite(centre) || !Finite(radius) || !Finite(upwardsModifier))
        return Refuse(a, "a non-finite explosion");
    Vector3 body = FromBt(a->body->getCenterOfMassPosition());
    float distance = Vector3::Distance(body, centre);
    // Full strength at the centre, falling linearly to zero at the radius; nothing beyond it. A
    // radius of 0 or less reaches everywhere at full strength.
    float falloff = 1.0f;
    if (radius > 0.0f) {
        if (distance >= radius) return true;
        falloff = 1.0f - distance / radius;
    }
    // Directed from the centre to the body's centre of mass; the upward bias lowers the centre,
    // which tilts the push upwards. A body at the centre itself is pushed straight up.
    Vector3 from = centre - Vector3{0, upwardsModifier, 0};
    Vector3 dir = (body - from).normalized();
    if (dir == Vector3{}) dir = Vector3::up();
    return AddForce(id, dir * (strength * falloff), mode);
}

void BulletWorld::SetKinematic(ActorId id, bool kinematic) {
    Actor* a = Find(id);
    if (!a || !a->body) return;
    ActorKind want = kinematic ? ActorKind::Kinematic : ActorKind::Dynamic;
    if (a->kind == want) return;
    if (want == ActorKind::Dynamic && a->mass <= 0) a->mass = 1.0f;
    a->kind = want;
    a->body->setLinearVelocity(btVector3(0, 0, 0));
    a->body->setAngularVelocity(btVector3(0, 0, 0));
    a->body->setInterpolationWorldTransform(a->body->getWorldTransform());
    ApplyMassProps(*a);
    if (want == ActorKind::Dynamic && a->continuous && !a->compound) {
        float e = SmallestExtent(a->single);
        a->body->setCcdMotionThreshold(e * 0.5f);
        a->body->setCcdSweptSphereRadius(e * 0.4f);
    }
    // Which pairs may exist depends on the kind: look for them afresh.
    SetSweepFilter(a->object.get(), want == ActorKind::Dynamic);
    _world->refreshBroadphaseProxy(a->object.get());
}

void BulletWorld::SetUseGravity(ActorId id, bool useGravity) {
    Actor* a = Find(id);
    if (!a || !a->body || a->useGravity == useGravity) return;
    a->useGravity = useGravity;
    if (a->kind == ActorKind::Dynamic) {
        a->body->setGravity(useGravity ? ToBt(_settings.gravity) : btVector3(0, 0, 0));
        a->body->activate(true);
    }
}

bool BulletWorld::SetMass(ActorId id, float m) {
    Actor* a = Find(id);
    if (!a || !a->body) return false;
    if (!Finite(m) || m <= 0) return Refuse(a, "a mass that is not above 0");
    a->mass = m;
    if (a->kind == ActorKind::Dynamic) ApplyMassProps(*a);
    return true;
}

float BulletWorld::mass(ActorId id) const {
    const Actor* a = Find(id);
    return a ? a->mass : 0.0f;
}

void BulletWorld::SetDamping(ActorId id, float linear, float angular) {
    Actor* a = Find(id);
    if (!a || !a->body) return;
    if (!Finite(linear) || !Finite(angular)) return void(Refuse(a, "a non-finite damping"));
    a->body->setDamping(Mathf::Clamp01(linear), Mathf::Clamp01(angular));
}

void BulletWorld::SetMaterial(ActorId id, float friction, float bounciness) {
    Actor* a = Find(id);
    if (!a) return;
    if (!Finite(friction) || !Finite(bounciness)) return void(Refuse(a, "a non-finite material"));
    a->object->setFriction(friction);
    a->object->setRestitution(bounciness);
}

void BulletWorld::SetLayer(ActorId id, int layer) {
    Actor* a = Find(id);
    if (!a || layer < 0 || layer > 31) return;
    if (a->pendingLayer < 0) {
        if (layer == a->layer) return;
        _pendingLayers.push_back(a->index);
    }
    a->pendingLayer = layer;
}

int BulletWorld::layer(ActorId id) const {
    const Actor* a = Find(id);
    return a ? a->layer : -1;
}

bool BulletWorld::IsSleeping(ActorId id) const {
    const Actor* a = Find(id);
    return a && a->body && a->kind == ActorKind::Dynamic && !a->body->isActive();
}

void BulletWorld::WakeUp(ActorId id) {
    if (btRigidBody* b = Body(id)) b->activate(true);
}

JointId BulletWorld::CreateJoint(const JointDesc& d) {
    Actor* a = Find(d.a);
    Actor* b = d.b.valid() ? Find(d.b) : nullptr;
    if (!a || !a->body || (d.b.valid() && !b)) return {};
    if (!Finite(d.anchorA) || !Finite(d.anchorB) || !Finite(d.axis) || !Finite(d.swingAxis) ||
        !Finite(d.lowTwist) || !Finite(d.highTwist) || !Finite(d.swing1) || !Finite(d.swing2) ||
        !Finite(d.lowLimit) || !Finite(d.highLimit))
        return Refuse(a, "a joint with non-finite anchors or limits"), JointId{};
    if (b && !b->body) b = nullptr;  // joined to a static collider: the world holds it

    // Frame axes: x (cone-twist) or z (hinge) along the joint axis.
    Vector3 axis = d.axis.normalized();
    if (axis == Vector3{}) axis = Vector3::right();
    Vector3 swing = Vector3::ProjectOnPlane(d.swingAxis, axis).normalized();
    if (swing == Vector3{})
        swing = Vector3::ProjectOnPlane(std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right(), axis)
                    .normalized();
    Vector3 third = Vector3::Cross(axis, swing);
    btMatrix3x3 basis;
    if (d.kind == JointKind::ConeTwist) {
        basis.setValue(axis.x, swing.x, third.x, axis.y, swing.y, third.y, axis.z, swing.z, third.z);
        // Bullet's twist range is symmetric: turn the frame to the middle of ours.
        float mid = (d.lowTwist + d.highTwist) * 0.5f * Mathf::Deg2Rad;
        basis = basis * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), mid));
    } else {
        basis.setValue(swing.x, third.x, axis.x, swing.y, third.y, axis.y, swing.z, third.z, axis.z);
    }
    btTransform frameA(basis, ToBt(d.anchorA - a->comOffset));
    const btTransform& worldA = a->body->getWorldTransform();
    btTransform jointWorld = worldA * frameA;
    btTransform frameB = jointWorld;
    if (b) {
        frameB = b->body->getWorldTransform().inverse() * jointWorld;
        frameB.setOrigin(ToBt(d.anchorB - b->comOffset));
    }

    btTypedConstraint* c = nullptr;
    if (d.kind == JointKind::ConeTwist) {
        auto* ct = b ? new btConeTwistConstraint(*a->body, *b->body, frameA, frameB)
                     : new btConeTwistConstraint(*a->body, frameA);
        float twist = std::max(0.0f, (d.highTwist - d.lowTwist) * 0.5f) * Mathf::Deg2Rad;
        ct->setLimit(std::max(0.0f, d.swing1) * Mathf::Deg2Rad, std::max(0.0f, d.swing2) * Mathf::Deg2Rad,
                     twist);
        c = ct;
    } else {
        auto* h = b ? new btHingeConstraint(*a->body, *b->body, frameA, frameB)
                    : new btHingeConstraint(*a->body, frameA);
        if (d.useLimits) h->setLimit(d.lowLimit * Mathf::Deg2Rad, d.highLimit * Mathf::Deg2Rad);
        c = h;
    }

    std::uint32_t index;
    if (!_freeJoints.empty()) {
        index = _freeJoints.back();
        _freeJoints.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_joints.size());
        _joints.push_back(std::make_unique<Joint>());
        _joints.back()->index = index;
    }
    Joint& j = *_joints[index];
    j.used = true;
    j.constraint.reset(c);
    j.a = a->index;
    j.b = b ? static_cast<std::int64_t>(b->index) : -1;
    j.frameA = frameA;
    j.frameB = frameB;
    _world->addConstraint(c, d.disableCollision);
    a->joints.push_back(index);
    if (b) b->joints.push_back(index);
    a->body->activate(true);
    ++_liveJoints;
    return {index, j.generation};
}

bool BulletWorld::Exists(JointId id) const {
    return id.valid() && id.index < _joints.size() && _joints[id.index]->used &&
           _joints[id.index]->generation == id.generation;
}

void BulletWorld::DestroyJoint(JointId id) {
    if (!Exists(id)) return;
    Joint& j = *_joints[id.index];
    _world->removeConstraint(j.constraint.get());
    j.constraint.reset();
    auto drop = [&](std::uint32_t actor) {
        auto& list = _actors[actor]->joints;
        list.erase(std::remove(list.begin(), list.end(), j.index), list.end());
        if (_actors[actor]->body) _actors[actor]->body->activate(true);
    };
    drop(j.a);
    if (j.b >= 0) drop(static_cast<std::uint32_t>(j.b));
    j.used = false;
    if (++j.generation == 0) j.generation = 1;
    _freeJoints.push_back(j.index);
    --_liveJoints;
}

bool BulletWorld::GetJointAnchors(JointId id, Vector3& onA, Vector3& onB) const {
    if (!Exists(id)) return false;
    const Joint& j = *_joints[id.index];
    const Actor& a = *_actors[j.a];
    onA = FromBt((a.object->getWorldTransform() * j.frameA).getOrigin());
    if (j.b >= 0)
        onB = FromBt(
            (_actors[static_cast<std::size_t>(j.b)]->object->getWorldTransform() * j.frameB).getOrigin());
    else
        onB = FromBt(j.frameB.getOrigin());
    return true;
}

void BulletWorld::BeforeSolve(btScalar dt) {
    // Contacts in the order of the actors' serial numbers: the broadphase finds pairs in an order
    // that depends on its history, and the solver's result depends on the order it is given.
    int n = _dispatcher->getNumManifolds();
    btPersistentManifold** m = _dispatcher->getInternalManifoldPointer();
    _manifoldOrder.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto s0 = static_cast<std::uint32_t>(m[i]->getBody0()->getUserIndex2());
        auto s1 = static_cast<std::uint32_t>(m[i]->getBody1()->getUserIndex2());
        _manifoldOrder[static_cast<std::size_t>(i)] = {
            s0 < s1 ? (std::uint64_t(s0) << 32 | s1) : (std::uint64_t(s1) << 32 | s0), m[i]};
    }
    // Insertion sort: the order barely changes from one step to the next, and it allocates nothing.
    for (std::size_t i = 1; i < _manifoldOrder.size(); ++i) {
        auto item = _manifoldOrder[i];
        std::size_t j = i;
        while (j > 0 && _manifoldOrder[j - 1].first > item.first) {
            _manifoldOrder[j] = _manifoldOrder[j - 1];
            --j;
        }
        _manifoldOrder[j] = item;
    }
    for (int i = 0; i < n; ++i) m[i] = _manifoldOrder[static_cast<std::size_t>(i)].second;
    for (int i = 0; i < n; ++i) m[i]->m_index1a = i;

    // Each body's velocity as the solver meets it (gravity and pushes of this step included).
    auto& bodies = _world->nonStaticBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        btRigidBody* b = bodies[i];
        int idx = b->getUserIndex();
        if (idx < 0) continue;
        _actors[static_cast<std::size_t>(idx)]->approach =
            b->getLinearVelocity() + b->getTotalForce() * (b->getInvMass() * dt);
    }
}

void BulletWorld::Step(float dt) {
    if (!Finite(dt) || dt <= 0) return;
    for (std::uint32_t idx : _pendingLayers) {
        Actor& a = *_actors[idx];
        if (!a.used || a.pendingLayer < 0) continue;
        a.layer = a.pendingLayer;
        a.pendingLayer = -1;
        _world->refreshBroadphaseProxy(a.object.get());
        if (a.body) a.body->activate(true);
    }
    _pendingLayers.clear();
    for (std::size_t i = 0; i < _followers.size();) {
        Actor& f = *_actors[_followers[i]];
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
    // The broadphase moves colliders that stay still for two steps into its fixed set, and moving
    // one back costs tree nodes from the heap. Colliders that code moves now and then (a preview's
    // obstacle copies, moved once a frame) are kept in the moving set while they are in use.
    for (std::size_t i = 0; i < _warm.size();) {
        Actor& w = *_actors[_warm[i]];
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
    _world->stepSimulation(dt, 0, dt);
    ++_stepCount;
    GatherEvents();
}

void BulletWorld::GatherEvents() {
    _events.clear();
    _triggerEvents.clear();
    _touchNow.clear();
    int n = _dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        int i0 = m->getBody0()->getUserIndex(), i1 = m->getBody1()->getUserIndex();
        if (i0 < 0 || i1 < 0) continue;
        const Actor& a0 = *_actors[static_cast<std::size_t>(i0)];
        const Actor& a1 = *_actors[static_cast<std::size_t>(i1)];
        bool trigger = a0.isTrigger || a1.isTrigger;
        // Triggers count an entry once the shapes overlap; colliders once they are within the
        // contact offset (the solver then closes the gap in the same step).
        float limit = trigger ? 0.0f : kContactOffset;
        bool touching = false;
        for (int p = 0; p < count && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= limit;
        if (!touching) continue;
        std::uint32_t s0 = a0.serial, s1 = a1.serial;
        std::uint64_t key = s0 < s1 ? (std::uint64_t(s0) << 32 | s1) : (std::uint64_t(s1) << 32 | s0);
        _touchNow.push_back({key, m, trigger});
    }
    std::sort(_touchNow.begin(), _touchNow.end());
    _touchKeys.clear();
    std::size_t prev = 0;
    for (std::size_t i = 0; i < _touchNow.size(); ++i) {
        const Touch& t = _touchNow[i];
        if (!_touchKeys.empty() && _touchKeys.back() == t.key) continue;
        _touchKeys.push_back(t.key);
        while (prev < _touchPrev.size() && _touchPrev[prev] < t.key) ++prev;
        if (prev < _touchPrev.size() && _touchPrev[prev] == t.key) continue;

        const btPersistentManifold* m = t.manifold;
        const Actor* a0 = _actors[static_cast<std::size_t>(m->getBody0()->getUserIndex())].get();
        const Actor* a1 = _actors[static_cast<std::size_t>(m->getBody1()->getUserIndex())].get();
        // Contacts: the older actor first. Triggers: the trigger volume first.
        bool swap = t.trigger ? !a0->isTrigger : a0->serial > a1->serial;
        const Actor* ea = swap ? a1 : a0;
        const Actor* eb = swap ? a0 : a1;
        WorldEvent e;
        e.kind = t.trigger ? WorldEventKind::Trigger : WorldEventKind::Contact;
        e.a = ea->id();
        e.b = eb->id();
        e.userA = ea->user;
        e.userB = eb->user;
        e.relativeVelocity = FromBt(eb->approach - ea->approach);
        int count = std::min(m->getNumContacts(), 4);
        for (int p = 0; p < count; ++p) {
            const btManifoldPoint& mp = m->getContactPoint(p);
            WorldContactPoint& cp = e.points[static_cast<std::size_t>(e.pointCount++)];
            cp.point = FromBt((mp.getPositionWorldOnA() + mp.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 to body 0.
            cp.normal = FromBt(swap ? -mp.m_normalWorldOnB : mp.m_normalWorldOnB);
            cp.separation = mp.getDistance();
            void* u0 = a0->ShapeUser(mp.m_index0);
            void* u1 = a1->ShapeUser(mp.m_index1);
            cp.userA = swap ? u1 : u0;
            cp.userB = swap ? u0 : u1;
        }
        (t.trigger ? _triggerEvents : _events).push_back(e);
    }
    _touchPrev.swap(_touchKeys);
    // Contacts before triggers, each in pair order.
    _events.insert(_events.end(), _triggerEvents.begin(), _triggerEvents.end());
}

/// Gathers ray hits that pass the layer mask, the trigger setting and the distance.
struct BulletRayCollector final : btCollisionWorld::RayResultCallback {
    const BulletWorld& w;
    std::uint32_t mask;
    bool all;
    btVector3 from, to;
    WorldHit nearest;
    std::vector<WorldHit>* out = nullptr;

    BulletRayCollector(const BulletWorld& world, std::uint32_t layerMask, bool allHits, btVector3 f,
                       btVector3 t)
        : w(world), mask(layerMask), all(allHits), from(f), to(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        int idx = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
        if (idx < 0) return false;
        const BulletWorld::Actor& a = *w._actors[static_cast<std::size_t>(idx)];
        if (!((mask >> a.layer) & 1u)) return false;
        return !a.isTrigger || w._settings.queriesHitTriggers;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const BulletWorld::Actor& a =
            *w._actors[static_cast<std::size_t>(r.m_collisionObject->getUserIndex())];
        int child = -1;
        if (r.m_localShapeInfo)
            child = r.m_localShapeInfo->m_shapePart >= 0 && !a.compound ? r.m_localShapeInfo->m_shapePart
                                                                        : r.m_localShapeInfo->m_triangleIndex;
        WorldHit h;
        h.actor = a.id();
        h.actorUser = a.user;
        h.shapeUser = a.ShapeUser(child);
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        h.normal = FromBt(n.normalized());
        h.point = FromBt(from.lerp(to, r.m_hitFraction));
        h.distance = (to - from).length() * r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        if (all) {
            out->push_back(h);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        nearest = h;
        return r.m_hitFraction;
    }
};

namespace {

bool RayInput(Vector3 origin, Vector3& direction, float& maxDistance) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return false;
    direction = direction.normalized();
    if (direction == Vector3{}) return false;
    // An endless ray reaches far beyond any course.
    maxDistance = std::min(maxDistance, 1.0e6f);
    return true;
}

}  // namespace

bool BulletWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                          WorldHit& hit) const {
    if (!RayInput(origin, direction, maxDistance)) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + direction * maxDistance);
    BulletRayCollector c(*this, layerMask, false, from, to);
    _world->rayTest(from, to, c);
    if (!c.hasHit()) return false;
    hit = c.nearest;
    return true;
}

int BulletWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                            std::vector<WorldHit>& out) const {
    out.clear();
    if (!RayInput(origin, direction, maxDistance)) return 0;
    btVector3 from = ToBt(origin), to = ToBt(origin + direction * maxDistance);
    BulletRayCollector c(*this, layerMask, true, from, to);
    c.out = &out;
    _world->rayTest(from, to, c);
    std::sort(out.begin(), out.end(), [](const WorldHit& a, const WorldHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.actor.index < b.actor.index;
    });
    return static_cast<int>(out.size());
}

}  // namespace Pelk
