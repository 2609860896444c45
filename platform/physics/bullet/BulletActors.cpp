/*
 * Turns checked actor descriptions into Bullet collision objects and takes them down again.
 * CreateActor refuses bad input first, then fills a slot of `_actors`, updates the world's sweep
 * distances and builds shape and object, unless Unpark supplies them. Its helpers set pose, mass
 * and sweeping before the body is added to the Bullet world. DestroyActor undoes this, either
 * parking the actor or freeing its parts. The sweep helpers share `_thinnestTarget` and `_planes`,
 * and PairAllowed decides from the stored actor fields which objects may meet.
 */
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/Mathf.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace Pelk {

namespace {

// The caller owns the shape. Apart from the plane, shapes are built around their own origin:
// `center` is applied later, through comOffset or a compound child's transform.
btCollisionShape* MakeShape(const ShapeDesc& s) {
    switch (s.kind) {
        case ShapeKind::Box:
            return new btBoxShape(ToBt(s.size * 0.5f));
        case ShapeKind::Sphere:
            return new btSphereShape(s.radius);
        case ShapeKind::Capsule: {
            // Bullet wants the length between the two cap centres, not the full height: height 2
            // and radius 0.5 give 1. Height 0.5 with the same radius would give -0.5 and is held
            // at 0, which leaves a sphere.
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

// Stops at the first fault and writes `why` only then. The Finite tests are needed beside the
// comparisons, since NaN <= 0 is false and would pass.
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
            // Squared length, so normals shorter than 0.0001 are refused before MakeShape
            // normalizes them.
            if (!Finite(s.normal) || s.normal.sqrMagnitude() < 1e-8f)
                return (why = "a plane collider without a normal", false);
            break;
    }
    return true;
}

}  // namespace

// Static actors have no btRigidBody and return at once. The pose must be set before the call,
// because updateInertiaTensor turns the inertia by the body's current rotation.
void BulletWorld::ApplyMassProps(Actor& a) {
    btRigidBody* b = a.body;
    if (!b) return;
    if (a.kind == ActorKind::Dynamic) {
        btVector3 inertia(0, 0, 0);
        a.shape->calculateLocalInertia(a.mass, inertia);
        b->setMassProps(a.mass, inertia);
        // A body turning alike about every axis (a sphere, a cube) feels no gyroscopic torque: the
        // solver's implicit step for it (a 3 x 3 solve a body a step) is left out.
        int flags = b->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        if (inertia.x() != inertia.y() || inertia.y() != inertia.z())
            flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        b->setFlags(flags);
        // Must follow setMassProps: Bullet stores gravity as a force, worked out from the mass the
        // body has at this moment.
        b->setGravity(a.useGravity ? ToBt(_settings.gravity) : btVector3(0, 0, 0));
    } else {
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setGravity(btVector3(0, 0, 0));
    }
    b->updateInertiaTensor();
    // setMassProps with mass 0 marks the body static, so the kind flags are cleared after it and
    // set again from `a.kind`. Other flags, such as the trigger's no-response flag, stay.
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (a.kind == ActorKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->setCollisionFlags(flags);
    if (a.kind == ActorKind::Kinematic) {
        // The forced call is needed in both branches: Bullet's plain setActivationState does not
        // leave DISABLE_DEACTIVATION, so a kinematic body turned dynamic could never fall asleep.
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
    }
}

// Takes the scene object's pose, while Bullet's origin is the centre of mass. With p (1, 0, 0), a
// half turn about y and comOffset (2, 0, 0), the body sits at (-1, 0, 0).
void BulletWorld::PlaceBody(Actor& a, Vector3 p, Quaternion q) {
    btTransform t(ToBt(q), ToBt(p + q * a.comOffset));
    a.object->setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms;
    // setting both keeps a placement from counting as motion.
    a.object->setInterpolationWorldTransform(t);
}

// A body of smallest extent e that moves less than half of (e + w) in a step cannot pass through a
// collider w thick without a step where it overlaps that collider's near half, which pushes it back
// out: it sweeps its motion only past that distance, w being the thinnest static collider or
// kinematic body of the world. Ground planes cannot be passed through, but a body sinking deep into
// one in a step is thrown back hard, so below a plane it sweeps past its own extent. With nothing
// to meet it never sweeps (0).
void BulletWorld::ApplySweep(Actor& a) {
    if (!a.continuous || a.kind != ActorKind::Dynamic || a.compound) return;
    float e = SmallestExtent(a.single);
    float reach = std::isfinite(_thinnestTarget) ? 0.5f * (e + _thinnestTarget) : 0.0f;
    // With e = 1 and a thinnest target of 0.2, reach is 0.6 and a plane changes nothing. With a
    // target of 4 it is 2.5, which a plane cuts to 1. With a plane alone it is e.
    if (_planes > 0) reach = reach > 0.0f ? std::min(reach, e) : e;
    a.body->setCcdMotionThreshold(reach);
    a.body->setCcdSweptSphereRadius(e * 0.4f);
}

namespace {

bool SweepTarget(const ActorDesc& d) {
    return !d.isTrigger && d.kind != ActorKind::Dynamic;
}

// Infinity stands for "nothing to sweep against", so it never lowers the world's minimum. Planes
// are left to HasPlane because they have no thickness.
float ThinnestTarget(const ActorDesc& d) {
    float thinnest = std::numeric_limits<float>::infinity();
    if (!SweepTarget(d)) return thinnest;
    for (const ShapeDesc& s : d.shapes)
        if (s.kind != ShapeKind::Plane) thinnest = std::min(thinnest, SmallestExtent(s));
    return thinnest;
}

bool HasPlane(const ActorDesc& d) {
    if (!SweepTarget(d)) return false;
    for (const ShapeDesc& s : d.shapes)
        if (s.kind == ShapeKind::Plane) return true;
    return false;
}

}  // namespace

void BulletWorld::NoteSweepTarget(float thinnest, bool plane) {
    // Dynamic actors and triggers arrive with infinity and no plane, so they leave here without
    // the walk over all actors. So does a collider 0.5 thick once one of 0.2 is known.
    if (thinnest >= _thinnestTarget && (!plane || _planes > 0)) return;
    if (plane) ++_planes;
    // Thinner than any before: every body's sweep distance shrinks. Never widened again when
    // colliders go, which only costs sweeps.
    _thinnestTarget = std::min(_thinnestTarget, thinnest);
    for (std::size_t i = 0; i < _actors.size(); ++i)
        if (_actors[i].used && _actors[i].body) ApplySweep(_actors[i]);
}

// All checks come before Take, so a refused description uses no slot and returns an invalid id.
// `probe` only carries the name for the refusal.
ActorId BulletWorld::CreateActor(const ActorDesc& d) {
    std::string why;
    Actor probe;
    probe.name = d.name;
    if (d.shapes.empty()) return Refuse(&probe, "an actor without a collider"), ActorId{};
    if (!Finite(d.position) || !Finite(d.rotation)) return Refuse(&probe, "a non-finite position"), ActorId{};
    if (d.kind == ActorKind::Dynamic && (!Finite(d.mass) || d.mass <= 0))
        return Refuse(&probe, "a mass that is not above 0"), ActorId{};
    if (!Finite(d.linearDamping) || !Finite(d.angularDamping) || !Finite(d.friction) || !Finite(d.bounciness))
        return Refuse(&probe, "a non-finite material or damping"), ActorId{};
    if (d.layer < 0 || d.layer > 31) return Refuse(&probe, "a layer outside 0 to 31"), ActorId{};
    for (const ShapeDesc& s : d.shapes)
        if (!ShapeValid(s, d.kind, why)) return Refuse(&probe, why), ActorId{};

    Actor& a = _actors.Take();
    std::uint32_t index = a.index;
    // Slots are reused, so per-actor state is set afresh here; a field left out would carry over
    // from the slot's previous actor.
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
    a.linkSet = 0;
    a.shapeUsers.clear();
    for (const ShapeDesc& s : d.shapes) a.shapeUsers.push_back(s.user);
    a.compound = d.shapes.size() > 1;
    a.single = d.shapes[0];
    // A lone collider's centre becomes the centre of mass; a compound keeps its centres in the
    // child transforms and turns about the object's origin.
    a.comOffset = a.compound ? Vector3{} : d.shapes[0].center;
    // A plane's centre is already in its plane constant; an offset as well would count it twice.
    if (a.single.kind == ShapeKind::Plane) a.comOffset = {};

    NoteSweepTarget(ThinnestTarget(d), HasPlane(d));
    bool isBody = d.kind != ActorKind::Static;
    // When Unpark succeeds the whole block is skipped, adding to the world included. Compounds and
    // static actors are always built new.
    if (!(isBody && !a.compound && Unpark(a, d))) {
        if (a.compound) {
            auto* comp = new btCompoundShape(false, static_cast<int>(d.shapes.size()));
            for (const ShapeDesc& s : d.shapes) {
                // btCompoundShape does not own its children, so `a.children` must keep them alive
                // as long as the compound.
                a.children.emplace_back(MakeShape(s));
                comp->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(s.center)),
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
        // Replaces all flags, including the static one Bullet gives a body constructed with mass
        // 0, so it must come before ApplyMassProps.
        a.object->setCollisionFlags(flags);
        a.object->setFriction(d.friction);
        a.object->setRestitution(d.bounciness);
        if (a.body) {
            // Without this flag addRigidBody would overwrite the gravity ApplyMassProps sets, and
            // a body with useGravity off would fall.
            a.body->setFlags(a.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            a.body->setDamping(Mathf::Clamp01(d.linearDamping), Mathf::Clamp01(d.angularDamping));
            ApplyMassProps(a);
            ApplySweep(a);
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
    return a.id();
}

void BulletWorld::DestroyActor(ActorId id) {
    Actor* a = Find(id);
    if (!a) return;
    // Joints go first, as Bullet constraints refer to their bodies. The loop relies on
    // DestroyJoint taking each joint off this list.
    while (!a->joints.empty()) {
        Joint& j = _joints[a->joints.back()];
        DestroyJoint({j.index, j.generation});
    }
    bool parkable = Parkable(*a);
    if (parkable) {
        Park(*a);
    } else {
        // Freed from holder to held: the world points to the object, the object to its shape, and
        // a compound to its children.
        _world->removeCollisionObject(a->object.get());
        a->object.reset();
        a->body = nullptr;
        a->shape.reset();
        a->children.clear();
    }
    if (a->leader.valid()) SetFollow(id, {});
    if (a->warm) {
        // `warm` must be true exactly while the index is in `_warm`: erasing a missing entry would
        // be undefined.
        _warm.erase(std::find(_warm.begin(), _warm.end(), a->index));
        a->warm = false;
    }
    a->user = nullptr;
    _actors.Release(*a);
}

bool BulletWorld::PairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
    const Actor* pa = Owner(o0);
    const Actor* pb = Owner(o1);
    if (!pa || !pb) return false;
    const Actor& a = *pa;
    const Actor& b = *pb;
    if (!_settings.LayersCollide(a.layer, b.layer)) return false;
    if (a.isTrigger && b.isTrigger) return false;
    // Link set 0 means none, so two unlinked actors are not taken for members of one set.
    if (a.linkSet != 0 && a.linkSet == b.linkSet) return false;
    if (a.kind == ActorKind::Dynamic || b.kind == ActorKind::Dynamic) return true;
    // Neither is moved by forces: only a trigger meeting a kinematic body matters.
    bool aKinematic = a.kind == ActorKind::Kinematic, bKinematic = b.kind == ActorKind::Kinematic;
    return (a.isTrigger && bKinematic) || (b.isTrigger && aKinematic);
}

}  // namespace Pelk
