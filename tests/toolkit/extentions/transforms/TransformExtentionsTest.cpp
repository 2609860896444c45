/*
 * Checks the curve, midpoint, orbit and turning helpers against values worked out by hand. The
 * plain tests cover the forms that take points. The fixture tests place transforms in a scene, to
 * show that the transform overloads read world positions and that gradual turning depends on the
 * engine's frame time. Results that pass through rotations are compared with a tolerance.
 */
#include "toolkit/extentions/transforms/TransformExtentions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Quaternion.h"
#include "tests/support/EngineTest.h"

namespace {

using Pelk::Quaternion;
using Pelk::SceneObject;
using Pelk::Transform;
using Pelk::Vector3;
using Pelk::Extentions::Transforms::TransformExtentions;

void ExpectNear(Vector3 got, Vector3 want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Turns its object towards a target every frame, as game code would.
class Turner : public Pelk::Component {
    PELK_COMPONENT(Turner)
  public:
    // Must be set before the first frame, because OnFrame dereferences it without a check.
    Transform* target = nullptr;
    float rotateSpeed = 0.0f;
    // Running inside the frame lets the helper use that frame's time step, so the turn depends on
    // both the speed and the step.
    void OnFrame() override { TransformExtentions::SlowLookAt(transform(), *target, rotateSpeed); }
};

class TransformExtentionsTest : public Pelk::Testing::EngineTest {
  protected:
    // The scene owns the object; the returned reference is for use within the test.
    Transform& Place(Vector3 position, const char* name = "placed") {
        SceneObject& obj = scene().CreateObject(name);
        obj.transform().SetPosition(position);
        return obj.transform();
    }
};

// Point i has weight i / count for i from 1 to count, so the start at weight 0 is left out. With
// four points the first weight is 0.25: x = 0.0625 x 2 = 0.125 and y = 2 x 0.75 x 0.25 x 2 = 0.75.
TEST(TransformExtentions, QuadraticPathLeavesOutTheStartAndEndsAtTheEnd) {
    const std::vector<Vector3> path =
        TransformExtentions::GetQuadraticPath({0, 0, 0}, {0, 2, 0}, {2, 0, 0}, 4);
    const std::vector<Vector3> want = {{0.125f, 0.75f, 0}, {0.5f, 1, 0}, {1.125f, 0.75f, 0}, {2, 0, 0}};
    // Stops the test on a wrong size, since the loop below indexes path by the expected count.
    ASSERT_EQ(path.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ExpectNear(path[i], want[i]);
    // The last point is the end exactly: the last weight is 4 / 4.
    EXPECT_EQ(path.back(), Vector3(2, 0, 0));

    // A single point has weight 1 / 1 and is the end itself. A count of zero gives an empty path,
    // while a negative one throws.
    EXPECT_EQ(TransformExtentions::GetQuadraticPath({0, 0, 0}, {0, 2, 0}, {2, 0, 0}, 1),
              std::vector<Vector3>{Vector3(2, 0, 0)});
    EXPECT_TRUE(TransformExtentions::GetQuadraticPath({0, 0, 0}, {0, 2, 0}, {2, 0, 0}, 0).empty());
    EXPECT_EQ(TransformExtentions::GetQuadraticPath({1, 1, 1}, {0, 2, 0}, {2, 0, 0}, 1000).size(), 1000u);
    EXPECT_THROW((void)TransformExtentions::GetQuadraticPath({0, 0, 0}, {0, 2, 0}, {2, 0, 0}, -1),
                 std::invalid_argument);
}

TEST(TransformExtentions, BezierPointsAreNotClamped) {
    struct Case {
        float weight;
        Vector3 want;
    };
    // Weights outside 0 to 1 run on along the curve. At weight 2 the control point counts 2 x (-1)
    // x 2 = -4 times and the end 4 times, giving (8, -8, 0).
    const Case quadratic[] = {
        {0, {0, 0, 0}}, {0.5f, {0.5f, 1, 0}}, {1, {2, 0, 0}}, {2, {8, -8, 0}}, {-1, {2, -8, 0}}};
    for (const Case& c : quadratic) {
        SCOPED_TRACE(c.weight);
        ExpectNear(
            TransformExtentions::GetQuadraticMiddlePoint(Vector3{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, c.weight),
            c.want);
    }

    // At weight 0.25 the last three points count 0.421875, 0.140625 and 0.015625 times, so x =
    // 0.15625 and y = 0.5625.
    const Case cubic[] = {
        {0, {0, 0, 0}}, {0.5f, {0.5f, 0.75f, 0}}, {1, {1, 0, 0}}, {0.25f, {0.15625f, 0.5625f, 0}}};
    for (const Case& c : cubic) {
        SCOPED_TRACE(c.weight);
        ExpectNear(
            TransformExtentions::GetCubicMiddlePoint({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, c.weight),
            c.want);
    }

    // The step from start to target is (2, -4, 4). Weight -1 goes one whole step back to (0, 8,
    // -10), and 1.5 overshoots the target by half a step.
    const Vector3 start{2, 4, -6};
    const Vector3 target{4, 0, -2};
    ExpectNear(TransformExtentions::GetMiddlePosition(start, target, 0.5f), {3, 2, -4});
    ExpectNear(TransformExtentions::GetMiddlePosition(start, target, -1.0f), {0, 8, -10});
    ExpectNear(TransformExtentions::GetMiddlePosition(start, target, 1.5f), {5, -2, 0});
    EXPECT_EQ(TransformExtentions::GetMiddlePosition(start, target, 0.0f), start);
}

TEST_F(TransformExtentionsTest, TransformFormsUseWorldPositions) {
    Transform& parent = Place({10, 0, 0}, "parent");
    Transform& a = Place({0, 0, 0}, "a");
    Transform& control = Place({0, 2, 0}, "control");
    Transform& end = Place({2, 0, 0}, "end");
    // `a` sits under a moved parent: its world position stays (0, 0, 0).
    a.SetParent(&parent, true);
    // Makes sure local and world positions differ; if they were equal, the checks below could not
    // tell which one is read.
    ASSERT_EQ(a.localPosition(), Vector3(-10, 0, 0));

    const std::vector<Vector3> want =
        TransformExtentions::GetQuadraticPath({0, 0, 0}, {0, 2, 0}, {2, 0, 0}, 4);
    EXPECT_EQ(TransformExtentions::GetQuadraticPath(a, control, end, 4), want);
    EXPECT_EQ(TransformExtentions::GetQuadraticPath(a, Vector3{0, 2, 0}, Vector3{2, 0, 0}, 4), want);
    EXPECT_EQ(TransformExtentions::GetQuadraticPath(Vector3{0, 0, 0}, control, end, 4), want);
    EXPECT_THROW((void)TransformExtentions::GetQuadraticPath(a, control, end, -3), std::invalid_argument);

    EXPECT_EQ(TransformExtentions::GetQuadraticMiddlePoint(a, control, end, 2.0f),
              TransformExtentions::GetQuadraticMiddlePoint(Vector3{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, 2.0f));
    EXPECT_EQ(TransformExtentions::GetQuadraticMiddlePoint(a, Vector3{0, 2, 0}, Vector3{2, 0, 0}, 0.5f),
              Vector3(0.5f, 1, 0));

    ExpectNear(TransformExtentions::GetMiddlePosition(a, end, 0.25f), {0.5f, 0, 0});
    ExpectNear(TransformExtentions::GetMiddlePosition(a, Vector3{0, 0, 4}, 0.25f), {0, 0, 1});
    ExpectNear(TransformExtentions::GetMiddlePosition(Vector3{0, 0, 4}, end, 0.5f), {1, 0, 2});
    // From x = 10 back past the parent by the distance to the child, 10 units, gives 20. Reading
    // the child's local x of -10 would give 30 instead.
    ExpectNear(TransformExtentions::GetMiddlePosition(parent, a, -1.0f), {20, 0, 0});
}

// Sums the positions and divides by their count: x is (1 + 3 - 1) / 3 = 1, y is 6 / 3 = 2 and z is
// 3 / 3 = 1.
TEST_F(TransformExtentionsTest, MiddlePointOfArrayIsTheMeanPosition) {
    Transform& a = Place({1, 2, 3});
    Transform& b = Place({3, 0, -3});
    Transform& c = Place({-1, 4, 3});
    const std::vector<Transform*> group = {&a, &b, &c};
    ExpectNear(TransformExtentions::GetMiddlePointOfArray(group), {1, 2, 1});
    const std::vector<const Transform*> one = {&b};
    EXPECT_EQ(TransformExtentions::GetMiddlePointOfArray(one), Vector3(3, 0, -3));

    // An empty group throws nothing and gives NaN on each axis. NaN compares unequal even to
    // itself, hence isnan; callers that may pass an empty group must check for it.
    const Vector3 none = TransformExtentions::GetMiddlePointOfArray({});
    EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y) && std::isnan(none.z));

    // One null entry rejects the whole group; it is not skipped.
    const std::vector<Transform*> withNull = {&a, nullptr};
    EXPECT_THROW((void)TransformExtentions::GetMiddlePointOfArray(withNull), std::invalid_argument);
}

// The result is the position plus the turned forward times the distance. In the first case (0, 0,
// 1) becomes (1, 0, 0), is doubled, and is added to (1, 2, 3) to give (3, 2, 3).
TEST_F(TransformExtentionsTest, PointAroundTurnsAForwardDirection) {
    Transform& t = Place({1, 2, 3});
    // Makes the local and world forward differ, so the flag in the cases below has a visible
    // effect.
    t.SetRotation(Quaternion::Euler(0, 90, 0));  // its own forward is +x

    struct Case {
        Vector3 direction;
        float angle;
        float distance;
        bool useLocalForward;
        Vector3 want;
    };
    const Case cases[] = {
        // The world forward (0, 0, 1), turned 90 degrees about the vertical axis, is +x.
        {{0, 1, 0}, 90, 2, false, {3, 2, 3}},
        // The direction is normalised first: its length does not scale the angle.
        {{0, 5, 0}, 90, 2, false, {3, 2, 3}},
        {{0, 1, 0}, 0, 2, false, {1, 2, 5}},
        // Turning about x by 90 points forward down.
        {{1, 0, 0}, 90, 1, false, {1, 1, 3}},
        // The local forward (+x) turned 90 degrees about the vertical axis is -z.
        {{0, 1, 0}, 90, 2, true, {1, 2, 1}},
        {{0, 1, 0}, 0, 3, true, {4, 2, 3}},
        // A zero direction turns nothing.
        {{0, 0, 0}, 45, 1, false, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "angle " << c.angle << " local " << c.useLocalForward);
        ExpectNear(
            TransformExtentions::GetPointAround(t, c.direction, c.angle, c.distance, c.useLocalForward),
            c.want);
    }
}

// Each frame covers a share of what is left, equal to frame time x speed, so with a share of one
// half the angle goes from 90 to 45 to 22.5 and slows down as it nears the target.
TEST_F(TransformExtentionsTest, SlowLookAtTurnsAFractionOfTheRemainingTurnPerFrame) {
    Transform& target = Place({10, 0, 0}, "target");
    SceneObject& turnerObject = scene().CreateObject("turner");
    Turner& turner = turnerObject.AddComponent<Turner>();
    turner.target = &target;
    const Quaternion look = Quaternion::LookRotation({1, 0, 0});
    ASSERT_FLOAT_EQ(Quaternion::Angle(Quaternion::identity(), look), 90.0f);

    // 0.1 s x 5 per second: half of the remaining turn each frame.
    turner.rotateSpeed = 5.0f;
    Frames(1, 0.1f);
    EXPECT_NEAR(Quaternion::Angle(turnerObject.transform().rotation(), look), 45.0f, 1e-2f);
    Frames(1, 0.1f);
    EXPECT_NEAR(Quaternion::Angle(turnerObject.transform().rotation(), look), 22.5f, 1e-2f);

    // Stopped game time turns nothing.
    const Quaternion before = turnerObject.transform().rotation();
    // A scale of zero makes the game time step zero, so the share turned is zero whatever the
    // speed.
    engine.SetTimeScale(0.0f);
    Frames(3, 0.1f);
    EXPECT_NEAR(Quaternion::Angle(turnerObject.transform().rotation(), before), 0.0f, 1e-3f);
    // Must be restored before the next step, or the snap below would turn nothing.
    engine.SetTimeScale(1.0f);

    // A product of 1 or more snaps to the target direction, world up kept up.
    turner.rotateSpeed = 50.0f;
    // The product is 0.1 x 50 = 5, which is held to a full turn and does not overshoot.
    Frames(1, 0.1f);
    ExpectNear(turnerObject.transform().forward(), {1, 0, 0});
    ExpectNear(turnerObject.transform().up(), {0, 1, 0});

    // The point form, from a moved position.
    turnerObject.transform().SetPosition({10, 0, -5});
    // Called outside a frame, it uses the step of the last one: 0.1 x 10 = 1, a full turn. From
    // (10, 0, -5) the point lies straight along +z.
    TransformExtentions::SlowLookAt(turnerObject.transform(), Vector3{10, 0, 0}, 10.0f);
    ExpectNear(turnerObject.transform().forward(), {0, 0, 1});
}

}  // namespace
