/*
 * Reads and changes actors one at a time: poses, velocities, pushes, mass, material, layer and
 * kind. The methods look the id up first and do nothing for an unknown one, and setters that take
 * floats hand non-finite values to Refuse before Bullet can see them. Callers speak of the actor's
 * origin while Bullet's transform sits at the shape's centre, so comOffset is added on the way in
 * and taken off on the way out. Layer changes and followers are only noted in lists here.
 */
#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace Pelk {

// The offset turns with the actor: with p at zero, a comOffset of (0, 1, 0) and a quarter turn
// about z, the object lands at (-1, 0, 0).
bool BulletWorld::SetPose(ActorId id, Vector3 p, Quaternion q) {
    Actor* a = Find(id);
    if (!a) return false;
    if (!Finite(p) || !Finite(q)) return Refuse(a, "a non-finite position");
    q = q.normalized();
    btTransform t(ToBt(q), ToBt(p + q * a->comOffset));
    a->object->setWorldTransform(t);
    if (a->kind == ActorKind::Dynamic) {
        // Both poses jump together, so a teleport leaves no gap between them that could pass for
        // movement.
        a->object->setInterpolationWorldTransform(t);
        a->body->activate(true);
    } else if (a->kind == ActorKind::Static) {
        a->object->setInterpolationWorldTransform(t);
        a->stillSteps = 0;
        // The warm flag keeps the index from being queued again while it is set; a further move
        // then only restarts stillSteps.
        if (!a->warm && !_broadphase->keepMovedStill) {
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
    p = FromBt(t.getOrigin());
    // A shape centred on its object (the usual case) needs no turn: the same bits as subtracting
    // the turned zero offset.
    if (a->comOffset != Vector3{}) p -= q * a->comOffset;
    return true;
}

// On false, p and q keep what the caller had in them, so a sleeping body can be skipped without
// touching its last known pose.
bool BulletWorld::GetDynamicPose(ActorId id, bool evenAsleep, Vector3& p, Quaternion& q) const {
    const Actor* a = Find(id);
    if (!a || a->kind != ActorKind::Dynamic || (!evenAsleep && !a->body->isActive())) return false;
    const btTransform& t = a->object->getWorldTransform();
    q = FromBt(t.getRotation());
    p = FromBt(t.getOrigin());
    if (a->comOffset != Vector3{}) p -= q * a->comOffset;
    return true;
}

// An invalid leader ends the following. The search keeps each follower in the list once, however
// often its leader changes.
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
// Only dynamic bodies take a velocity. The wake-up matters because a sleeping body would not move
// with its new velocity.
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

// The push acts through the centre of mass, so it adds no spin. For a mass of 2 and a push of 10,
// Force accelerates by 5 and Acceleration by 10, both over the coming step, while Impulse changes
// the velocity by 5 and VelocityChange by 10 at once.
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
    // Bullet multiplies a torque by this inverse inertia to get the angular acceleration.
    // Acceleration mode multiplies by the inertia first, so the two cancel and the push itself
    // becomes the acceleration.
    btMatrix3x3 inertia = b->getInvInertiaTensorWorld();
    // A body that cannot turn about some axis has a zero there and no inverse; Acceleration then
    // adds nothing, though the call still wakes the body and returns true.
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

// With strength 100, radius 5 and a body 2 away, the falloff is 1 - 2/5 = 0.6 and the push is 60,
// applied by AddForce in the given mode.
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
        // Out of reach still counts as success, but the body is not woken.
        if (distance >= radius) return true;
        falloff = 1.0f - distance / radius;
    }
    // Directed from the centre to the body's centre of mass; the upward bias lowers the centre,
    // which tilts the push upwards. A body at the centre itself is pushed straight up.
    Vector3 from = centre - Vector3{0, upwardsModifier, 0};
    // Normalizing makes the bias change the direction only, as the strength uses the distance to
    // the real centre. A body 3 to the side with a modifier of 4 is pushed along (0.6, 0.8).
    Vector3 dir = (body - from).normalized();
    if (dir == Vector3{}) dir = Vector3::up();
    return AddForce(id, dir * (strength * falloff), mode);
}

// Kind and mass are written before the Apply helpers run, since those are given nothing but the
// actor.
void BulletWorld::SetKinematic(ActorId id, bool kinematic) {
    Actor* a = Find(id);
    if (!a || !a->body) return;
    ActorKind want = kinematic ? ActorKind::Kinematic : ActorKind::Dynamic;
    if (a->kind == want) return;
    // Bullet takes a mass of 0 as immovable, so a body turning dynamic needs one above 0.
    if (want == ActorKind::Dynamic && a->mass <= 0) a->mass = 1.0f;
    a->kind = want;
    a->body->setLinearVelocity(btVector3(0, 0, 0));
    a->body->setAngularVelocity(btVector3(0, 0, 0));
    // Kinematic velocity comes from the gap between the two poses; closing it here keeps an old
    // gap from being read as a move.
    a->body->setInterpolationWorldTransform(a->body->getWorldTransform());
    ApplyMassProps(*a);
    ApplySweep(*a);
    if (want == ActorKind::Kinematic && !a->isTrigger && !a->compound)
        NoteSweepTarget(SmallestExtent(a->single), false);
    // Which pairs may exist depends on the kind: look for them afresh.
    SetSweepFilter(a->object.get(), want == ActorKind::Dynamic);
    _world->refreshBroadphaseProxy(a->object.get());
}

// For a kinematic body only the flag changes. A dynamic one is woken, or it would sleep on in
// mid-air when gravity returns.
void BulletWorld::SetUseGravity(ActorId id, bool useGravity) {
    Actor* a = Find(id);
    if (!a || !a->body || a->useGravity == useGravity) return;
    a->useGravity = useGravity;
    if (a->kind == ActorKind::Dynamic) {
        a->body->setGravity(useGravity ? ToBt(_settings.gravity) : btVector3(0, 0, 0));
        a->body->activate(true);
    }
}

// A kinematic body just stores the mass; SetKinematic applies it once the body turns dynamic.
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

// A negative pendingLayer means nothing is waiting, so the index is queued on the first change
// only and later calls overwrite the value. Going from 3 to 5 and back to 3 leaves one entry, with
// 3 pending.
void BulletWorld::SetLayer(ActorId id, int layer) {
    Actor* a = Find(id);
    if (!a || layer < 0 || layer > 31) return;
    if (a->pendingLayer < 0) {
        if (layer == a->layer) return;
        _pendingLayers.push_back(a->index);
    }
    a->pendingLayer = layer;
}

// Gives the layer in force, not a pending one; -1 means no such actor.
int BulletWorld::layer(ActorId id) const {
    const Actor* a = Find(id);
    return a ? a->layer : -1;
}

// Kinematic bodies never count as sleeping, whatever their activation state.
bool BulletWorld::IsSleeping(ActorId id) const {
    const Actor* a = Find(id);
    return a && a->body && a->kind == ActorKind::Dynamic && !a->body->isActive();
}

void BulletWorld::WakeUp(ActorId id) {
    if (btRigidBody* b = Body(id)) b->activate(true);
}

}  // namespace Pelk
