/*
 * Fixes the results the vector helpers must give for component swaps, conversion to integers,
 * distance and projection to a line, and 2D angles and rotation. Most cases are pure arithmetic
 * and need no engine, so they are plain tests; the one that reads transforms runs on a fixture
 * whose scene creates its objects. Where inputs have many edge cases, a local Case table sets them
 * beside the wanted result and one loop checks each row. Exact equality is used where float
 * arithmetic gives exact values, and a tolerance where division or trigonometry can round.
 */
#include "toolkit/extentions/vector/VectorExtentions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/SceneObject.h"
#include "tests/support/EngineTest.h"

namespace {

using Pelk::Ray;
using Pelk::Vector2;
using Pelk::Vector3;
using Pelk::Vector3Int;
using Pelk::Extentions::Vector::VectorExtentions;

// Gives its tests a scene() to create objects in; tests that need only arithmetic stay outside it
// and skip that set-up.
class VectorExtentionsTest : public Pelk::Testing::EngineTest {};

TEST(VectorExtentions, TakesComponentsApartAndReplacesThem) {
    const Vector3 v{1, 2, 3};
    EXPECT_EQ(VectorExtentions::XY(v), Vector2(1, 2));
    EXPECT_EQ(VectorExtentions::XZ(v), Vector2(1, 3));
    EXPECT_EQ(VectorExtentions::YZ(v), Vector2(2, 3));
    EXPECT_EQ(VectorExtentions::X0Z(v), Vector3(1, 0, 3));
    EXPECT_EQ(VectorExtentions::XY0(v), Vector3(1, 2, 0));
    EXPECT_EQ(VectorExtentions::XY0(Vector2(4, 5)), Vector3(4, 5, 0));
    EXPECT_EQ(VectorExtentions::X0Y(Vector2(4, 5)), Vector3(4, 0, 5));

    // The three components differ, so an overload that copied the wrong one would fail: WithY must
    // take 8, not 7 or 9.
    const Vector3 other{7, 8, 9};
    EXPECT_EQ(VectorExtentions::WithX(v, 9.0f), Vector3(9, 2, 3));
    EXPECT_EQ(VectorExtentions::WithY(v, 9.0f), Vector3(1, 9, 3));
    EXPECT_EQ(VectorExtentions::WithZ(v, 9.0f), Vector3(1, 2, 9));
    EXPECT_EQ(VectorExtentions::WithX(v, other), Vector3(7, 2, 3));
    EXPECT_EQ(VectorExtentions::WithY(v, other), Vector3(1, 8, 3));
    EXPECT_EQ(VectorExtentions::WithZ(v, other), Vector3(1, 2, 9));

    // An empty optional leaves its component alone, while 0 is a real value and replaces it: the
    // third check turns x from 1 into 0.
    EXPECT_EQ(VectorExtentions::With(v, std::nullopt, 5.0f, std::nullopt), Vector3(1, 5, 3));
    EXPECT_EQ(VectorExtentions::With(v, std::nullopt, std::nullopt, std::nullopt), v);
    EXPECT_EQ(VectorExtentions::With(v, 0.0f, std::nullopt, -1.0f), Vector3(0, 2, -1));
    EXPECT_EQ(VectorExtentions::With(v), v);

    EXPECT_EQ(VectorExtentions::Abs(Vector3(-1, 2, -0.5f)), Vector3(1, 2, 0.5f));
    EXPECT_EQ(VectorExtentions::Abs(Vector2(-3, -4)), Vector2(3, 4));
}

TEST_F(VectorExtentionsTest, TransformFormsReadTheWorldPosition) {
    Pelk::SceneObject& parent = scene().CreateObject("parent");
    Pelk::SceneObject& child = scene().CreateObject("child");
    // The parent stands off the origin so that the child's local (6, 7, 8) and world (7, 8, 9)
    // differ; otherwise the test could not tell which of the two the helpers read.
    parent.transform().SetPosition({1, 1, 1});
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({6, 7, 8});  // world (7, 8, 9)

    const Vector3 v{1, 2, 3};
    EXPECT_EQ(VectorExtentions::WithX(v, child.transform()), Vector3(7, 2, 3));
    EXPECT_EQ(VectorExtentions::WithY(v, child.transform()), Vector3(1, 8, 3));
    EXPECT_EQ(VectorExtentions::WithZ(v, child.transform()), Vector3(1, 2, 9));

    // Read at the moment of the call.
    parent.transform().SetPosition({0, 0, 0});
    // With the parent back at the origin the child's world y equals its local 7, so the call that
    // gave 8 above now gives 7.
    EXPECT_EQ(VectorExtentions::WithY(v, child.transform()), Vector3(1, 7, 3));
}

TEST(VectorExtentions, ToIntRoundsHalvesToEvenOrFloors) {
    struct Case {
        Vector3 in;
        // True rounds to the nearest integer with halves going to the even one (2.5 gives 2, 3.5
        // gives 4); false goes down towards minus infinity, so -0.5 gives -1 and not 0.
        bool willRound;
        Vector3Int want;
    };
    // Converting a float outside int's range is undefined in C++, so the table fixes one answer
    // for each such input. -2147483648 is exactly kMin and still fits; 3e9 does not and stops at
    // kMax.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const Case cases[] = {
        {{2.5f, 3.5f, -2.5f}, true, {2, 4, -2}},
        {{0.5f, 1.5f, -0.5f}, true, {0, 2, 0}},
        {{2.4f, 2.6f, -2.6f}, true, {2, 3, -3}},
        {{1.9f, -0.5f, 0.0f}, false, {1, -1, 0}},
        {{-3.0f, -2.0001f, 7.999f}, false, {-3, -3, 7}},
        // Beyond what an int holds: NaN reads as 0, the rest saturates.
        {{kNaN, kInf, -kInf}, true, {0, kMax, kMin}},
        {{3e9f, -3e9f, -2147483648.0f}, false, {kMax, kMin, kMin}},
    };
    for (const Case& c : cases) {
        const Vector3Int got = VectorExtentions::ToInt(c.in, c.willRound);
        // The input and the result go into the message because a failure inside the loop would not
        // otherwise say which row it came from.
        EXPECT_EQ(got, c.want) << "(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ") round "
                               << c.willRound << " gave (" << got.x << ", " << got.y << ", " << got.z << ")";
    }
}

TEST(VectorExtentions, DistanceToLineScalesWithTheDirectionLength) {
    // The wanted values match the length of the cross product of the offset and the direction,
    // with no division by the direction's length: a direction of length 2 turns 5 into 10.
    const Vector3 p{0, 5, 0};
    EXPECT_FLOAT_EQ(VectorExtentions::DistanceToLine(p, Vector3::zero(), {1, 0, 0}), 5.0f);
    EXPECT_FLOAT_EQ(VectorExtentions::DistanceToLine(p, Vector3::zero(), {2, 0, 0}), 10.0f);
    // The offset counts from the line's origin: (3, 4, 0) minus (3, 0, 0) leaves (0, 4, 0), so 4.
    // Measured from the world origin it would be 5.
    EXPECT_FLOAT_EQ(VectorExtentions::DistanceToLine({3, 4, 0}, {3, 0, 0}, {0, 0, 1}), 4.0f);
    // A ray's direction is unit length, so the ray form gives the true distance.
    EXPECT_FLOAT_EQ(VectorExtentions::DistanceToLine(p, Ray(Vector3::zero(), {2, 0, 0})), 5.0f);
    // Without the ray's unit direction this would be 7 times the square root of 2, about 9.9.
    EXPECT_FLOAT_EQ(VectorExtentions::DistanceToLine({1, 1, 7}, Ray({0, 0, 0}, {1, 1, 0})), 7.0f);
}

TEST(VectorExtentions, NearestPointOnLineProjectsOntoTheUnboundedLine) {
    struct Case {
        Vector3 v, origin, direction, want;
    };
    // The wanted points follow from t = dot(v - origin, direction) / dot(direction, direction). In
    // the first row t is 6 / 4 = 1.5 and 1.5 times (2, 0, 0) is (3, 0, 0), so the direction's
    // length cancels out. A zero direction would divide by zero, hence its own rows. A negative t
    // is kept, as the line has no start.
    const Case cases[] = {
        {{3, 4, 0}, {0, 0, 0}, {2, 0, 0}, {3, 0, 0}},
        {{3, 4, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},  // zero direction: the origin
        {{3, 4, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
        {{-5, 2, 2}, {1, 0, 0}, {1, 0, 0}, {-5, 0, 0}},  // behind the origin
        {{2, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 got = VectorExtentions::NearestPointOnLine(c.v, c.origin, c.direction);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f);
        EXPECT_NEAR(got.y, c.want.y, 1e-5f);
        EXPECT_NEAR(got.z, c.want.z, 1e-5f);
    }
    EXPECT_EQ(VectorExtentions::NearestPointOnLine({3, 4, 0}, Ray({0, 0, 0}, {5, 0, 0})), Vector3(3, 0, 0));
}

TEST(VectorExtentions, ToAngleRunsFromJustAboveMinus90To270) {
    struct Case {
        Vector2 v;
        float want;
    };
    // Directions with positive x lie between -90 and 90, those with negative x between 90 and 270.
    // The jump is at straight down: (0, -1) is 270, while directions just to its right are close
    // to -90. The zero vector counts as 180.
    const Case cases[] = {
        {{1, 0}, 0},
        {{0, 1}, 90},
        {{-1, 0}, 180},
        {{0, -1}, 270},
        {{0, 0}, 180},
        {{1, -1}, -45},
        {{1, 1}, 45},
        {{-1, 1}, 135},
        {{-1, -1}, 225},
        {{3, 0}, 0},
        {{1e-6f, 0}, 180},  // shorter than 0.00001: the zero vector
        {{2, -1}, -26.565051f},
        {{-2, -1}, 206.565051f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VectorExtentions::ToAngle(c.v), c.want, 1e-4f) << "(" << c.v.x << ", " << c.v.y << ")";

    // Not wrapped: from +x to -y is 270, not -90, and back is -270.
    EXPECT_NEAR(VectorExtentions::AngleTo({1, 0}, {0, -1}), 270.0f, 1e-4f);
    EXPECT_NEAR(VectorExtentions::AngleTo({0, -1}, {1, 0}), -270.0f, 1e-4f);
    // The result is the second angle minus the first: 135 - 45 = 90.
    EXPECT_NEAR(VectorExtentions::AngleTo({1, 1}, {-1, 1}), 90.0f, 1e-4f);
}

TEST(VectorExtentions, RotateTurnsPlusXTowardsPlusY) {
    struct Case {
        Vector2 v;
        float degrees;
        Vector2 want;
    };
    // Each row follows x' = x cos - y sin and y' = x sin + y cos, so (0, 1) by 90 degrees becomes
    // (-1, 0).
    const Case cases[] = {
        {{1, 0}, 90, {0, 1}},
        {{1, 0}, -90, {0, -1}},
        {{0, 1}, 90, {-1, 0}},
        {{2, 3}, 180, {-2, -3}},
        {{1, 0}, 45, {0.70710678f, 0.70710678f}},
        {{3, 4}, 360, {3, 4}},
        {{3, 4}, 0, {3, 4}},
    };
    for (const Case& c : cases) {
        const Vector2 got = VectorExtentions::Rotate(c.v, c.degrees);
        // A quarter turn in radians has no exact float value, so its cosine comes out near 0
        // rather than at 0, and exact equality would fail. The streamed angle points to the
        // failing row.
        EXPECT_NEAR(got.x, c.want.x, 2e-6f) << c.degrees;
        EXPECT_NEAR(got.y, c.want.y, 2e-6f) << c.degrees;
    }
}

}  // namespace
