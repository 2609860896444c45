/*
 * Checks vector, quaternion and plane arithmetic against results that can be worked out by hand.
 * Angles are in degrees and the axes form a left-handed frame. Rounded results go through
 * ExpectNear, while exact comparison is kept for cases that must give precisely zero, the identity
 * or an axis.
 */
#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"

using namespace Pelk;

namespace {

// The tolerance is absolute and applies to each component, so angles in degrees are given a wider
// one than unit vectors.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Vector3Test, NormalisingUsesTheShortLengthThreshold) {
    // The length is 5, so the parts become 3/5 and 4/5.
    ExpectNear(Vector3(3, 0, 4).normalized(), {0.6f, 0, 0.8f});
    // The cut-off lies between 0.000009 and 0.00002: a shorter vector becomes zero instead of
    // being scaled up.
    EXPECT_EQ(Vector3(0.000009f, 0, 0).normalized(), Vector3::zero());
    EXPECT_NEAR(Vector3(0.00002f, 0, 0).normalized().x, 1.0f, 1e-6f);
}

TEST(Vector3Test, CrossOfRightAndUpIsForwardInTheLeftHandedFrame) {
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, 5, 6}), 32.0f);
    // Lerp holds 1.5 to 1 and stops at 10; the unclamped form goes on to 15.
    ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), {10, 0, 0});
    ExpectNear(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 1.5f), {15, 0, 0});
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, want;
    };
    // Negative angles come back with 360 added, so -20 reads as 340, and 370 reads as 10. Each x
    // stays within 90 degrees of zero, since beyond that another triple describes the same turn.
    const Case cases[] = {
        {{0, 0, -20}, {0, 0, 340}}, {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
        {{0, 370, 0}, {0, 10, 0}},  {{45, 90, 0}, {45, 90, 0}},   {{30, -45, 60}, {30, 315, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(Quaternion::Euler(c.in).eulerAngles(), c.want, 2e-3f);
    }
}

TEST(QuaternionTest, EulerTurnsAboutZThenXThenY) {
    // z by 90 takes right to up; x by 90 then takes up to forward; y by 90 takes forward to right.
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    ExpectNear(Quaternion::Euler(90, 0, 90) * Vector3::right(), Vector3::forward());
    ExpectNear(Quaternion::Euler(90, 90, 90) * Vector3::right(), Vector3::right());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
}

TEST(QuaternionTest, FromToTurnsUpOntoANormal) {
    Vector3 normal = Vector3(1, 1, 0).normalized();
    ExpectNear(Quaternion::FromToRotation(Vector3::up(), normal) * Vector3::up(), normal);
    // Opposite vectors have a zero cross product and so give no axis; any perpendicular one will
    // do, so only the turned vector is checked.
    ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::down()) * Vector3::up(), Vector3::down());
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up(), Vector3::up()), Quaternion::identity());
}

TEST(QuaternionTest, LookRotationPointsForwardAlongTheDirection) {
    Vector3 dir = Vector3(1, 2, 3).normalized();
    Quaternion q = Quaternion::LookRotation(dir, Vector3::up());
    ExpectNear(q * Vector3::forward(), dir);
    // The direction is not level, so up can only be met roughly: the test asks that it not be
    // flipped.
    EXPECT_GT(Vector3::Dot(q * Vector3::up(), Vector3::up()), 0.0f);
    ExpectNear(Quaternion::LookRotation(Vector3::right()).eulerAngles(), {0, 90, 0}, 1e-3f);
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(QuaternionTest, SlerpClampsItsParameter) {
    Quaternion a = Quaternion::identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    ExpectNear(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), {0, 45, 0}, 1e-3f);
    ExpectNear(Quaternion::Slerp(a, b, 2.0f).eulerAngles(), {0, 90, 0}, 1e-3f);
    ExpectNear(Quaternion::Slerp(a, b, -1.0f).eulerAngles(), {0, 0, 0}, 1e-3f);
    // Twice the 90 degree turn.
    ExpectNear(Quaternion::SlerpUnclamped(a, b, 2.0f).eulerAngles(), {0, 180, 0}, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
}

TEST(PlaneTest, RaycastGivesTheSignedDistance) {
    Plane ground(Vector3::up(), Vector3::zero());
    float enter = 0;
    EXPECT_TRUE(ground.Raycast(Ray({0, 10, 0}, {0, -1, 0}), enter));
    EXPECT_FLOAT_EQ(enter, 10.0f);
    // A plane behind the ray is a miss, yet the distance is still written, as a negative number.
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), enter));
    EXPECT_FLOAT_EQ(enter, -10.0f);
    // A ray parallel to the plane also misses, and the earlier -10 is overwritten with zero.
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));
    EXPECT_FLOAT_EQ(enter, 0.0f);
}

}  // namespace
