/*
 * Keeps switched-off bodies in the Bullet world, far away and out of the simulation, so that a new
 * actor of the same shape can take one over. Park moves the object and its shape into a holder,
 * and Unpark moves them out and resets what the last owner left. The first _parkedCount entries of
 * _parked are full; the holders behind them are empty and wait for reuse.
 */
#include <algorithm>

#include "platform/math/Mathf.h"
#include "platform/physics/bullet/BulletWorld.h"

namespace Pelk {

namespace {

// Where switched-off bodies wait: far from anything, so coming back is always a teleport that makes
// the broadphase look for pairs again.
const btVector3 kParkingPlace(1.0e6f, 1.0e6f, 1.0e6f);
constexpr std::size_t kMaxParked = 8;

// Exact comparison, even of fields the kind may not use: a near match only costs a reuse, never
// gives a wrong shape.
bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction;
}

}  // namespace

// Park does not check this itself. Compounds are out because the match looks at one shape only.
bool BulletWorld::Parkable(const Actor& a) const {
    return a.body && !a.compound && _parkedCount < kMaxParked;
}

// Needs at least one shape in d, and the index and serial of a already set. On false, a is
// unchanged.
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
    // With three parked and the first taken, the third moves to the front and the empty holder to
    // index 2, where the next Park fills it.
    --_parkedCount;

    btRigidBody* b = a.body;
    b->setUserIndex(static_cast<int>(a.index));
    b->setUserIndex2(static_cast<int>(a.serial));
    int flags = d.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    // Overwriting the flags also clears the kinematic one set by Park.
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
    ApplySweep(a);
    SetSweepFilter(b, d.kind == ActorKind::Dynamic);
    PlaceBody(a, d.position, d.rotation);
    _world->updateSingleAabb(b);
    return true;
}

void BulletWorld::Park(Actor& a) {
    btRigidBody* b = a.body;
    b->setUserIndex(-1);
    b->setUserIndex2(0);
    // The old pairs go while the body still has its handle, and their cached contacts go with
    // them.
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
    // This state holds until it is forced to another; a plain activate does not lift it.
    b->forceActivationState(DISABLE_SIMULATION);
    if (_parkedCount == _parked.size()) _parked.push_back(std::make_unique<Actor>());
    Actor& slot = *_parked[_parkedCount++];
    slot.object = std::move(a.object);
    slot.shape = std::move(a.shape);
    slot.body = b;
    // Unpark matches on these two values.
    slot.single = a.single;
    slot.continuous = a.continuous;
    a.body = nullptr;
}

}  // namespace Pelk
