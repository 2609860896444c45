// The solver's innermost step, one constraint row, in SSE2 registers: the packaged Bullet library
// is built without its vector code, so each row took some 140 scalar instructions, and rows are
// most of the step's work (every contact and joint row, every pass). The arithmetic is the
// library's own, operation for operation and in the same order (products lane by lane, each dot
// product summed x, then y, then z; no fused multiply-adds), so the results are the same bits.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet/BulletParts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Pelk {

#if defined(__SSE2__)

namespace {

inline __m128 Load(const btVector3& v) {
    return _mm_loadu_ps(v.m_floats);
}

// x*x' + y*y' + z*z', summed in that order, in the lowest lane.
inline __m128 Dot(__m128 a, __m128 b) {
    const __m128 p = _mm_mul_ps(a, b);
    const __m128 y = _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 z = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2));
    return _mm_add_ss(_mm_add_ss(p, y), z);
}

// Adds `delta`'s x, y and z to `v`; its fourth lane is left as it was.
inline void AddXyz(btVector3& v, __m128 delta) {
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    _mm_storeu_ps(v.m_floats, _mm_add_ps(Load(v), _mm_and_ps(delta, xyz)));
}

// The body's velocity change from an impulse of `impulse` along the row, as
// btSolverBody::internalApplyImpulse works it out: linear (n * 1/m) * i * factor, angular
// a * (i * factor).
inline void Apply(btSolverBody& body, const btVector3& normal, const btVector3& angular, float impulse) {
    if (!body.m_originalBody) return;
    const __m128 i = _mm_set1_ps(impulse);
    const __m128 linear =
        _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.m_invMass)), i), Load(body.m_linearFactor));
    const __m128 turn = _mm_mul_ps(Load(angular), _mm_mul_ps(i, Load(body.m_angularFactor)));
    AddXyz(body.m_deltaLinearVelocity, linear);
    AddXyz(body.m_deltaAngularVelocity, turn);
}

// The row's impulse before clamping: rhs - applied * cfm, less each body's velocity along the row
// times the row's inverse mass.
inline float Unclamped(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    const __m128 va = _mm_add_ss(Dot(Load(c.m_contactNormal1), Load(a.m_deltaLinearVelocity)),
                                 Dot(Load(c.m_relpos1CrossNormal), Load(a.m_deltaAngularVelocity)));
    const __m128 vb = _mm_add_ss(Dot(Load(c.m_contactNormal2), Load(b.m_deltaLinearVelocity)),
                                 Dot(Load(c.m_relpos2CrossNormal), Load(b.m_deltaAngularVelocity)));
    float delta = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
    delta -= _mm_cvtss_f32(va) * c.m_jacDiagABInv;
    delta -= _mm_cvtss_f32(vb) * c.m_jacDiagABInv;
    return delta;
}

// One row: its impulse clamped to the row's limits (the upper one only when `kUpper`: contact
// rows have none), applied to both bodies; returns the library's residual.
template <bool kUpper>
btScalar Row(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    float delta = Unclamped(a, b, c);
    const float sum = c.m_appliedImpulse + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (kUpper && sum > c.m_upperLimit) {
        delta = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    Apply(a, c.m_contactNormal1, c.m_angularComponentA, delta);
    Apply(b, c.m_contactNormal2, c.m_angularComponentB, delta);
    // The library works the residual out in double precision.
    return static_cast<btScalar>(static_cast<double>(delta) * (1.0 / static_cast<double>(c.m_jacDiagABInv)));
}

btScalar RowGeneric(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return Row<true>(a, b, c);
}

btScalar RowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return Row<false>(a, b, c);
}

}  // namespace

#endif

btSingleConstraintRowSolver BulletSolver::RowStep(bool lowerLimitOnly) {
#if defined(__SSE2__)
    return lowerLimitOnly ? &RowLowerLimit : &RowGeneric;
#else
    btSequentialImpulseConstraintSolver bullets;
    return lowerLimitOnly ? bullets.getScalarConstraintRowSolverLowerLimit()
                          : bullets.getScalarConstraintRowSolverGeneric();
#endif
}

btScalar BulletSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                    btPersistentManifold** manifolds, int numManifolds,
                                                    btTypedConstraint** constraints, int numConstraints,
                                                    const btContactSolverInfo& info, btIDebugDraw* drawer) {
    btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, drawer);
#if defined(__SSE2__)
    setConstraintRowSolverGeneric(&RowGeneric);
    setConstraintRowSolverLowerLimit(&RowLowerLimit);
#endif
    return r;
}

}  // namespace Pelk
