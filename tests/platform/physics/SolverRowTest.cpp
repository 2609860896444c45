// The solver's row step in vector registers gives the very bits of Bullet's own scalar step.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/physics/bullet/BulletParts.h"

namespace Pelk::Testing {
namespace {

// Compares the bytes of x, y and z only, leaving out the fourth float. Unlike ==, this tells 0
// from -0 and accepts a NaN that matches bit for bit.
bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0;
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Rows of random numbers, some of them clamped at either limit, between two moving bodies or a
// moving body and the world's fixed one (no body of its own, which the step leaves alone).
TEST(SolverRowTest, TheVectorStepGivesBulletsBits) {
    btSequentialImpulseConstraintSolver bullets;
    // A fixed seed gives the same rows on each run, so a failing index from the trace can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> any(-3.0f, 3.0f);
    auto vector = [&] { return btVector3(any(random), any(random), any(random)); };
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, nullptr);
    // Serves only as a non-null m_originalBody, which marks a solver body as a moving one.
    btRigidBody owner(info);
    int clampedLow = 0, clampedHigh = 0;
    for (bool lowerOnly : {false, true}) {
        const btSingleConstraintRowSolver ours = BulletSolver::RowStep(lowerOnly);
        const btSingleConstraintRowSolver theirs = lowerOnly
                                                       ? bullets.getScalarConstraintRowSolverLowerLimit()
                                                       : bullets.getScalarConstraintRowSolverGeneric();
        for (int i = 0; i < 2000; ++i) {
            SCOPED_TRACE(i);
            btSolverBody a[2], b[2];
            btSolverConstraint c[2];
            // Clears the fields that are not filled in below. Only element 0 needs it, as element
            // 1 is copied from it later.
            std::memset(static_cast<void*>(&a[0]), 0, sizeof(btSolverBody));
            std::memset(static_cast<void*>(&b[0]), 0, sizeof(btSolverBody));
            std::memset(static_cast<void*>(&c[0]), 0, sizeof(btSolverConstraint));
            a[0].m_deltaLinearVelocity = vector();
            a[0].m_deltaAngularVelocity = vector();
            a[0].m_invMass = vector();
            a[0].m_linearFactor = vector();
            a[0].m_angularFactor = vector();
            a[0].m_originalBody = &owner;
            b[0] = a[0];
            b[0].m_deltaLinearVelocity = vector();
            b[0].m_deltaAngularVelocity = vector();
            // Every fifth row, 400 of the 2000 in each pass, has the fixed body on this side.
            if (i % 5 == 0) b[0].m_originalBody = nullptr;
            c[0].m_contactNormal1 = vector();
            c[0].m_contactNormal2 = -c[0].m_contactNormal1;
            c[0].m_relpos1CrossNormal = vector();
            c[0].m_relpos2CrossNormal = vector();
            c[0].m_angularComponentA = vector();
            c[0].m_angularComponentB = vector();
            c[0].m_appliedImpulse = any(random);
            // Kept at 0.1 or more, so the divisor's inverse is never zero or negative.
            c[0].m_jacDiagABInv = 0.1f + std::abs(any(random));
            c[0].m_rhs = any(random);
            c[0].m_cfm = any(random) * 0.01f;
            // The lower limit is at most 0 and the upper at least 0, so they cannot cross. The
            // starting impulse may lie outside them.
            c[0].m_lowerLimit = -std::abs(any(random));
            c[0].m_upperLimit = std::abs(any(random));
            // Both steps write into their arguments, so the second set has to be copied before
            // either one runs.
            a[1] = a[0];
            b[1] = b[0];
            c[1] = c[0];
            const float before = c[0].m_appliedImpulse;
            const btScalar r0 = ours(a[0], b[0], c[0]);
            const btScalar r1 = theirs(a[1], b[1], c[1]);
            // Counts a row only if the step itself brought the impulse to the limit. One that
            // starts at 2.5 with an upper limit of 1 and ends at 1 adds to clampedHigh; one that
            // already stood at 1 does not.
            clampedLow += c[0].m_appliedImpulse == c[0].m_lowerLimit && before != c[0].m_lowerLimit;
            clampedHigh += c[0].m_appliedImpulse == c[0].m_upperLimit && before != c[0].m_upperLimit;
            ASSERT_TRUE(SameBits(r0, r1));
            ASSERT_TRUE(SameBits(c[0].m_appliedImpulse, c[1].m_appliedImpulse));
            ASSERT_TRUE(SameBits(a[0].m_deltaLinearVelocity, a[1].m_deltaLinearVelocity));
            ASSERT_TRUE(SameBits(a[0].m_deltaAngularVelocity, a[1].m_deltaAngularVelocity));
            ASSERT_TRUE(SameBits(b[0].m_deltaLinearVelocity, b[1].m_deltaLinearVelocity));
            ASSERT_TRUE(SameBits(b[0].m_deltaAngularVelocity, b[1].m_deltaAngularVelocity));
        }
    }
    // The table reached both limits.
    EXPECT_GT(clampedLow, 100);
    // Without enough rows at each limit, the bit comparisons could pass while hardly touching the
    // clamping branches.
    EXPECT_GT(clampedHigh, 100);
}

}  // namespace
}  // namespace Pelk::Testing
