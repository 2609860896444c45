#include "platform/physics/bullet/BulletWorld.h"

namespace Pelk {

btRigidBody* BulletDynamicsWorld::FreeFlyer() {
    if (!freeFlight || m_nonStaticRigidBodies.size() != 1 || m_constraints.size() != 0 ||
        m_actions.size() != 0 || m_internalPreTickCallback || m_internalTickCallback || m_forceUpdateAllAabbs)
        return nullptr;
    btRigidBody* body = m_nonStaticRigidBodies[0];
    const int state = body->getActivationState();
    if (body->isStaticOrKinematicObject() || (state != ACTIVE_TAG && state != DISABLE_DEACTIVATION))
        return nullptr;
    // Nothing touched or swept into last step, and the island of the lone body (see
    // calculateSimulationIslands) is what the step would make.
    if (m_predictiveManifolds.size() != 0 || m_dispatcher1->getNumManifolds() != 0 ||
        getDispatchInfo().m_deterministicOverlappingPairs || !m_islandManager->getSplitIslands())
        return nullptr;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        const btCollisionObject* o = m_collisionObjects[i];
        // Anything else awake would have its bounds refreshed by the step.
        if (o != body && (o->isActive() || !o->isStaticOrKinematicObject())) return nullptr;
    }
    auto& broadphase = static_cast<BulletBroadphase&>(*getBroadphase());
    return broadphase.HoldsLoneLeaf(body->getBroadphaseHandle()) ? body : nullptr;
}

void BulletDynamicsWorld::SolveAlone(btRigidBody& body, const btContactSolverInfo& info) {
    const btScalar dt = info.m_timeStep;
    // convertBodies, then initSolverBody.
    body.setCompanionId(-1);
    btVector3 linear = body.getLinearVelocity();
    btVector3 angular = body.getAngularVelocity();
    const btVector3 forceImpulse = body.getTotalForce() * body.getInvMass() * dt;
    btVector3 torqueImpulse = body.getTotalTorque() * body.getInvInertiaTensorWorld() * dt;
    body.setCompanionId(0);
    if (body.getInvMass()) {
        if (body.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT)
            torqueImpulse -= body.computeGyroscopicForceExplicit(info.m_maxGyroscopicForce) *
                             body.getInvInertiaTensorWorld() * dt;
        if (body.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
            torqueImpulse += body.computeGyroscopicImpulseImplicit_World(dt);
        if (body.getFlags() & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
            torqueImpulse += body.computeGyroscopicImpulseImplicit_Body(dt);
    }
    // writeBackBodies: the solver's velocity change (none) added, then the forces' impulses; with
    // split impulses the pose goes back as the solver body holds it (unchanged, with no push).
    const btVector3 none(0.f, 0.f, 0.f);
    linear += none;
    angular += none;
    body.setLinearVelocity(linear + forceImpulse);
    body.setAngularVelocity(angular + torqueImpulse);
    if (info.m_splitImpulse) {
        const btTransform pose = body.getWorldTransform();
        body.setWorldTransform(pose);
    }
    body.setCompanionId(-1);
}

void BulletDynamicsWorld::internalSingleStepSimulation(btScalar dt) {
    btRigidBody* body = FreeFlyer();
    if (!body) {
        btDiscreteDynamicsWorld::internalSingleStepSimulation(dt);
        return;
    }
    // Bullet's step, as far as the bounds it gives the body.
    predictUnconstraintMotion(dt);
    btDispatcherInfo& dispatchInfo = getDispatchInfo();
    dispatchInfo.m_timeStep = dt;
    dispatchInfo.m_stepCount = 0;
    dispatchInfo.m_debugDraw = getDebugDrawer();

    // The bounds updateSingleAabb gives it: from its pose now to where its speed takes it.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    btVector3 lo, hi;
    body->getCollisionShape()->getAabb(body->getWorldTransform(), lo, hi);
    lo -= threshold;
    hi += threshold;
    if (dispatchInfo.m_useContinuous) {
        btVector3 lo2, hi2;
        body->getCollisionShape()->getAabb(body->getInterpolationWorldTransform(), lo2, hi2);
        lo2 -= threshold;
        hi2 += threshold;
        lo.setMin(lo2);
        hi.setMax(hi2);
    }
    auto& broadphase = static_cast<BulletBroadphase&>(*getBroadphase());
    // Bounds that meet a collider it may pair with: the step goes Bullet's way from here, with the
    // sweeps, collision detection, islands, solver and integration it would run after the
    // prediction. Without such a pair no sweep and no contact test can find anything.
    if (!((hi - lo).length2() < btScalar(1e12)) ||
        !broadphase.MoveLoneLeaf(body->getBroadphaseHandle(), lo, hi)) {
        createPredictiveContacts(dt);
        performDiscreteCollisionDetection();
        calculateSimulationIslands();
        getSolverInfo().m_timeStep = dt;
        solveConstraints(getSolverInfo());
        integrateTransforms(dt);
        updateActions(dt);
        updateActivationState(dt);
        return;
    }
    // createPredictiveContacts would release no manifold and sweep nothing; the body's hit fraction
    // is set by the islands and the integration alike.
    calculateSimulationIslands();
    btContactSolverInfo& info = getSolverInfo();
    info.m_timeStep = dt;
    // solveConstraints: the contact order (no contact) and the body's approach speed, then the lone
    // island, awake and with nothing to solve but its forces.
    _owner.BeforeSolve(dt);
    m_sortedConstraints.resize(0);
    _loneManifolds.resize(0);
    SolveAlone(*body, info);
    integrateTransforms(dt);
    updateActions(dt);
    updateActivationState(dt);
    ++freeSteps;
}

}  // namespace Pelk
