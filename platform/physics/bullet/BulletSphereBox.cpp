#include "platform/physics/bullet/BulletSphereBox.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include <new>

namespace Pelk {

namespace {

// A centre this near the core (1e-5 m) has no direction of its own away from it: it leaves by a face.
constexpr btScalar kOnCoreSquared = 1e-10f;

/// The pair's algorithm: one contact point a step in the pair's manifold (a part of a compound adds
/// its point to the compound's manifold, which keeps its points as it does for any part).
class SphereBoxAlgorithm final : public btActivatingCollisionAlgorithm {
  public:
    SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                       const btCollisionObjectWrapper* w1, bool boxFirst)
        : btActivatingCollisionAlgorithm(ci, w0, w1), _manifold(ci.m_manifold), _boxFirst(boxFirst) {}
    ~SphereBoxAlgorithm() override {
        if (_ownManifold && _manifold) m_dispatcher->releaseManifold(_manifold);
    }
    SphereBoxAlgorithm(const SphereBoxAlgorithm&) = delete;
    SphereBoxAlgorithm& operator=(const SphereBoxAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        if (!_manifold) {
            // A pair of its own (not a part of a compound, which shares its manifold).
            _manifold = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
            _ownManifold = true;
        }
        out->setPersistentManifold(_manifold);
        const btCollisionObjectWrapper* sphereWrap = _boxFirst ? w1 : w0;
        const btCollisionObjectWrapper* boxWrap = _boxFirst ? w0 : w1;
        const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
        SphereBoxContact c = FindSphereBoxContact(sphereWrap->getWorldTransform().getOrigin(),
                                                  sphere->getRadius(), boxWrap->getWorldTransform(),
                                                  box->getHalfExtentsWithoutMargin(), box->getMargin());
        // A sphere touches a box at one point: a pair of its own keeps this step's alone (which takes
        // over the solver's impulses of the point it replaces, if any), or none past the manifold's
        // reach. The result takes the second object's normal and point.
        if (_ownManifold && c.separation > _manifold->getContactBreakingThreshold()) {
            _manifold->clearManifold();
            return;
        }
        const btVector3 onSecond = _boxFirst ? c.onBox + c.normal * c.separation : c.onBox;
        out->addContactPoint(_boxFirst ? -c.normal : c.normal, onSecond, c.separation);
        if (!_ownManifold) return;
        for (int i = _manifold->getNumContacts() - 1; i >= 0; --i)
            if (!(_manifold->getContactPoint(i).m_positionWorldOnB == onSecond))
                _manifold->removeContactPoint(i);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold && _ownManifold) manifolds.push_back(_manifold);
    }

  private:
    btPersistentManifold* _manifold;
    bool _ownManifold = false;
    bool _boxFirst;
};

struct SphereBoxCreateFunc final : btCollisionAlgorithmCreateFunc {
    explicit SphereBoxCreateFunc(bool boxFirst) { m_swapped = boxFirst; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxAlgorithm));
        return new (memory) SphereBoxAlgorithm(ci, w0, w1, m_swapped);
    }
};

}  // namespace

SphereBoxContact FindSphereBoxContact(const btVector3& centre, btScalar radius, const btTransform& box,
                                      const btVector3& core, btScalar margin) {
    const btMatrix3x3& turn = box.getBasis();
    const btVector3 local = box.invXform(centre);
    btVector3 nearest = local;
    for (int i = 0; i < 3; ++i) nearest[i] = btClamped(local[i], -core[i], core[i]);
    const btVector3 away = local - nearest;
    SphereBoxContact c;
    if (away.length2() > kOnCoreSquared) {
        // Outside the core: the nearest point of the core, then out by the margin.
        const btScalar gap = away.length();
        const btVector3 n = away / gap;
        c.normal = turn * n;
        c.onBox = box * (nearest + n * margin);
        c.separation = gap - radius - margin;
        return c;
    }
    // Inside the core: out through the nearest face.
    int axis = 0;
    btScalar least = core[0] - btFabs(local[0]);
    for (int i = 1; i < 3; ++i) {
        btScalar d = core[i] - btFabs(local[i]);
        if (d < least) {
            least = d;
            axis = i;
        }
    }
    const btScalar side = local[axis] < 0 ? -1.0f : 1.0f;
    btVector3 onFace = local;
    onFace[axis] = side * (core[axis] + margin);
    c.normal = turn.getColumn(axis) * side;
    c.onBox = box * onFace;
    c.separation = -least - radius - margin;
    return c;
}

void UseSphereBoxContacts(btCollisionDispatcher& dispatcher) {
    // Stateless, shared by every dispatcher.
    static SphereBoxCreateFunc sphereFirst(false);
    static SphereBoxCreateFunc boxFirst(true);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereFirst);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxFirst);
}

}  // namespace Pelk
