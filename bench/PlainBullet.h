#pragma once

// The plain-Bullet side of the physics comparisons, set up to do the same work as our layer:
// the same world settings (bounds refreshed only for what moves, average friction and bounciness,
// the bounce threshold and solver iterations of the default physics settings), one fixed step per
// call with no interpolation, and fast bodies sweeping against static colliders only, once a step
// (for the solver's contact; the move is not clamped by a second sweep), past the distance at which
// they could pass through the thinnest of them. Bodies joined into one set (a ragdoll's parts,
// `LinkBody`) do not collide with each other, as bodies joined through joints that keep them apart
// do not in our layer. A sphere meets a box through Bullet's own sphere-box algorithm (which its
// default configuration leaves out for its general convex test): the best stock configuration,
// and the same contacts as our layer's sphere-box algorithm, point for point.

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/physics/PhysicsTypes.h"

namespace PelkBench {

inline btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
inline btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

/// Pairs of anything but two static colliders or two bodies of one set (the same non-zero third user
/// index), decided here rather than by the proxies' groups, so that the groups serve the sweeps alone
/// (as in our layer).
struct NotBothStatic final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->getUserIndex3() > 0 && a->getUserIndex3() == b->getUserIndex3()) return false;
        return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    }
};

/// Bullet's world, stepping fast bodies as our layer does: the sweep before the solver only.
struct PlainDynamicsWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void integrateTransforms(btScalar timeStep) override {
        btDispatcherInfo& dispatch = getDispatchInfo();
        const bool continuous = dispatch.m_useContinuous;
        dispatch.m_useContinuous = false;
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        dispatch.m_useContinuous = continuous;
    }
};

struct PlainWorld {
    btDefaultCollisionConfiguration config;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PlainDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    NotBothStatic filter;

    PlainWorld() {
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        const Pelk::PhysicsSettings settings;
        gCalculateCombinedFrictionCallback = &AverageFriction;
        gCalculateCombinedRestitutionCallback = &AverageRestitution;
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(settings.gravity.x, settings.gravity.y, settings.gravity.z));
        world.getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
        world.getSolverInfo().m_restitutionVelocityThreshold = settings.bounceThreshold;
    }
    void Step(float dt) { world.stepSimulation(dt, 0, dt); }

    /// Contact points in the world's manifolds now (each one solver row and two friction rows), and
    /// the pairs that hold at least one (our layer's sphere-box pairs keep one point each).
    [[nodiscard]] std::pair<int, int> Contacts() {
        int points = 0, pairs = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            int n = dispatcher.getInternalManifoldPointer()[i]->getNumContacts();
            points += n;
            pairs += n > 0;
        }
        return {points, pairs};
    }

    /// A static collider (a trigger volume with `trigger`). It sleeps, as Bullet puts a static rigid
    /// body to sleep when it is added (and as our layer does): the world then refreshes its bounds
    /// only when code moves it (updateSingleAabb), not every step.
    void AddStatic(btCollisionObject& o, bool trigger) {
        if (!trigger) NoteSweepTarget(*o.getCollisionShape());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        o.forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
    }
    /// A dynamic body whose smallest extent is `extent`, added after the static colliders. It sweeps
    /// against static colliders only, past the distance our layer uses: half of its extent plus the
    /// thinnest static collider's, and no more than its extent over a ground plane.
    void AddBody(btRigidBody& b, float extent) {
        float reach = std::isfinite(thinnest) ? 0.5f * (extent + thinnest) : 0.0f;
        if (ground) reach = reach > 0.0f ? std::min(reach, extent) : extent;
        b.setCcdMotionThreshold(reach);
        b.setCcdSweptSphereRadius(extent * 0.4f);
        world.addRigidBody(&b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::StaticFilter);
    }
    /// As AddBody, for a body of set `set` (above 0): bodies of one set never collide.
    void LinkBody(btRigidBody& b, float extent, int set) {
        b.setUserIndex3(set);
        AddBody(b, extent);
    }

    /// The smallest extent of the solid static colliders so far (infinite: none), and whether one is
    /// a ground plane.
    float thinnest = std::numeric_limits<float>::infinity();
    bool ground = false;

  private:
    void NoteSweepTarget(const btCollisionShape& shape) {
        switch (shape.getShapeType()) {
            case STATIC_PLANE_PROXYTYPE:
                ground = true;
                break;
            case BOX_SHAPE_PROXYTYPE: {
                btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
                thinnest = std::min(thinnest, 2.0f * half[half.minAxis()]);
                break;
            }
            case SPHERE_SHAPE_PROXYTYPE:
                thinnest = std::min(thinnest, 2.0f * static_cast<const btSphereShape&>(shape).getRadius());
                break;
            default:
                break;
        }
    }
};

}  // namespace PelkBench
