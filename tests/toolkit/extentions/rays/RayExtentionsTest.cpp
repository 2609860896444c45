/*
 * Checks pointer and line-of-sight queries by placing boxes in a headless scene and comparing hit
 * points, objects and log lines with worked numbers. The base fixture puts the camera at the
 * origin and the pointer in mid-screen, so a box of side 1 on the z axis is met at its centre z
 * minus 0.5. The tests go from mouse queries through component picking and line of sight to plane
 * intersections, then to calls that throw for an absent object or camera. A box that is moved or
 * switched off needs a frame step before the next query; a new box or a moved camera is queried at
 * once.
 */
#include "toolkit/extentions/rays/RayExtentions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "tests/toolkit/extentions/rays/RaysFixture.h"

using namespace Pelk;
using Pelk::Extentions::Rays::RayExtentions;
using Pelk::Testing::Marker;
using HitInfo = RayExtentions::HitInfo;

namespace {

// The ray every query ignores, and a different one to show it.
const Ray kRay;
// Starts at z = 8 and keeps that z, so it could not reach the box at z = 150 below: a hit there
// has to come from the pointer.
const Ray kOtherRay({5, -3, 8}, {1, 1, 0});

// Hits far along a ray land within a few thousandths of the face.
void ExpectNear(Vector3 got, Vector3 want, float tolerance = 1e-3f) {
    // Each axis is checked on its own with a non-fatal check, so one failure still lets the other
    // two be reported.
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own. GoogleTest
// builds a new fixture for each test, so boxes and log lines do not carry over.
class PointerQueries : public Testing::RaysTest {};

TEST_F(PointerQueries, MouseOverAndListsReachOneHundredTheOthersOneThousand) {
    SceneObject& box = Box("Box", {0, 0, 99}, "Target");
    Marker& marker = box.AddComponent<Marker>();
    EXPECT_TRUE(RayExtentions::IsMouseOverObject(kRay, "Target"));
    EXPECT_EQ(RayExtentions::GetObjectsWithMouseRay<Marker>(kRay, "Target"), std::vector<Marker*>{&marker});

    // The frame step after the move lets physics see the box at its new place before the next
    // query.
    box.transform().SetPosition({0, 0, 150});
    Frames(1);
    // The ray given first changes nothing.
    for (const Ray& ray : {kRay, kOtherRay}) {
        EXPECT_FALSE(RayExtentions::IsMouseOverObject(ray, "Target"));
        EXPECT_FALSE(RayExtentions::IsMouseOverObject(ray, &box));
        EXPECT_TRUE(RayExtentions::GetObjectsWithMouseRay<Marker>(ray, "Target").empty());
        HitInfo info = RayExtentions::GetRayHitInfo(ray);
        EXPECT_TRUE(info.isHit);
        EXPECT_EQ(info.go.Get(), &box);
        // The tolerance is ten times the usual one because the hit lies about 150 units away,
        // where float error is larger.
        ExpectNear(info.hitPoint, {0, 0, 149.5f}, 1e-2f);
        ExpectNear(RayExtentions::GetRayHitPointOfMouse(ray, "Target"), {0, 0, 149.5f}, 1e-2f);
        // The single-object form reaches the box here, while the list form above came back empty:
        // the two do not share a reach.
        EXPECT_EQ(RayExtentions::GetObjectWithMouseRay<Marker>(ray, "Target"), &marker);
    }

    box.transform().SetPosition({0, 0, 1200});
    Frames(1);
    EXPECT_FALSE(RayExtentions::GetRayHitInfo(kRay).isHit);
    EXPECT_EQ(RayExtentions::GetObjectWithMouseRay<Marker>(kRay, "Target"), nullptr);
    // The calls in the loop have already written hit lines, so the log is emptied to leave just
    // the line of the next call.
    engine.log().Clear();
    EXPECT_EQ(RayExtentions::GetRayHitPointOfMouse(kRay, "Target"), Vector3::zero());
    EXPECT_EQ(engine.log().lines(), std::vector<std::string>{"No Hit Collision 2"});
}

// Zero is returned both for no hit and for a wrong tag, so the log line is what tells these
// outcomes apart.
TEST_F(PointerQueries, GetRayHitPointOfMouseLogsEveryOutcome) {
    EXPECT_EQ(RayExtentions::GetRayHitPointOfMouse(kRay, "Target"), Vector3::zero());
    EXPECT_EQ(engine.log().lines(), std::vector<std::string>{"No Hit Collision 2"});

    engine.log().Clear();
    // The camera is moved off the axis to coordinates with two decimals, to show that the log
    // rounds to one: -1.26 becomes -1.3 and 2.44 becomes 2.4. The box of side 2 spans x from -2 to
    // 0 and y from 1 to 3, so the ray still meets its face, at z = 20 - 1 = 19.
    mainCamera->transform().SetPosition({-1.26f, 2.44f, 0});
    SceneObject& box = Box("Crate", {-1, 2, 20}, "Target", 0, 2.0f);
    ExpectNear(RayExtentions::GetRayHitPointOfMouse(kRay, "Target"), {-1.26f, 2.44f, 19});
    EXPECT_EQ(engine.log().lines(), std::vector<std::string>{"HIT FOUND :Crate ====> (-1.3, 2.4, 19.0)"});

    engine.log().Clear();
    // Only the tag changes, so no frame step is needed. The ray still meets the box, but the tag
    // check now turns the result into zero.
    box.tag = "Enemy";
    EXPECT_EQ(RayExtentions::GetRayHitPointOfMouse(kRay, "Target"), Vector3::zero());
    EXPECT_EQ(engine.log().lines(), std::vector<std::string>{"Tag Not Matched"});
}

// A hit point of zero is ambiguous, since a face can lie there. Callers of the info form must test
// isHit rather than compare the point with zero.
TEST_F(PointerQueries, HitInfoTellsARealHitAtTheOriginFromAMiss) {
    HitInfo miss = RayExtentions::GetRayHitInfo(kRay, "");
    EXPECT_FALSE(miss.isHit);
    EXPECT_EQ(miss.hitPoint, Vector3::zero());
    EXPECT_EQ(miss.go, nullptr);

    // Camera pulled back so the box's face sits exactly on the world origin.
    mainCamera->transform().SetPosition({0, 0, -10});
    // The near face is at z = 0.5 - 0.5 = 0, ten units ahead of the camera.
    SceneObject& box = Box("Face", {0, 0, 0.5f}, "Target");
    HitInfo hit = RayExtentions::GetRayHitInfo(kRay, "Target");
    EXPECT_TRUE(hit.isHit);
    EXPECT_EQ(hit.go.Get(), &box);
    ExpectNear(hit.hitPoint, Vector3::zero());
    // A box is in the way here, yet a tag mismatch is reported just like a miss.
    EXPECT_FALSE(RayExtentions::GetRayHitInfo(kRay, "Enemy").isHit);
}

// Both boxes carry the tag and the component, so the layer alone decides which one a query finds.
// The nearer box must not block the one behind it.
TEST_F(PointerQueries, DefaultMasksNeverHitLayerTwo) {
    SceneObject& ignored = Box("Ignored", {0, 0, 10}, "Target", 2);
    SceneObject& behind = Box("Behind", {0, 0, 20}, "Target");
    ignored.AddComponent<Marker>();
    behind.AddComponent<Marker>();

    // All bits are set but bit 2, so a box on layer 2 is skipped while one on layer 0 is kept.
    EXPECT_EQ(RayExtentions::NamedDefaultMask(), ~(1u << 2));
    EXPECT_EQ(RayExtentions::GetRayHitInfo(kRay).go.Get(), &behind);
    EXPECT_TRUE(RayExtentions::IsMouseOverObject(kRay, &behind));
    ExpectNear(RayExtentions::GetRayHitPoint(kRay, &behind), {0, 0, 19.5f});
    EXPECT_EQ(RayExtentions::GetObjectWithMouseRay<Marker>(kRay, "Target"), behind.GetComponent<Marker>());
    EXPECT_EQ(RayExtentions::GetObjectsWithMouseRay<Marker>(kRay, "Target"),
              std::vector<Marker*>{behind.GetComponent<Marker>()});
    // An explicit mask can name it.
    EXPECT_EQ(RayExtentions::GetRayHitInfo(kRay, "", Physics::AllLayers).go.Get(), &ignored);
    // This mask holds layer 2 alone, which shuts out the box behind on layer 0.
    EXPECT_EQ(RayExtentions::GetObjectWithMouseRay<Marker>(kRay, "Target", 1u << 2),
              ignored.GetComponent<Marker>());
}

// An empty tag accepts whatever is hit, but a given object has to be the first thing on the ray.
// The enemy at z = 10 therefore hides the other box at z = 20.
TEST_F(PointerQueries, ObjectFormsAcceptAnyTagAndOnlyThatObject) {
    SceneObject& enemy = Box("Enemy", {0, 0, 10}, "Enemy");
    SceneObject& other = Box("Other", {0, 0, 20});
    EXPECT_TRUE(RayExtentions::IsMouseOverObject(kRay, &enemy));
    EXPECT_TRUE(RayExtentions::IsMouseOverObject(kRay, "", &enemy));
    // When both a tag and an object are given, both must match; the right object with the wrong
    // tag fails.
    EXPECT_FALSE(RayExtentions::IsMouseOverObject(kRay, "Target", &enemy));
    EXPECT_FALSE(RayExtentions::IsMouseOverObject(kRay, &other));
    ExpectNear(RayExtentions::GetRayHitPoint(kRay, &enemy), {0, 0, 9.5f});
    ExpectNear(RayExtentions::GetRayHitPoint(kRay, "Enemy"), {0, 0, 9.5f});
    // The object exists and lies on the ray, but the enemy is met first, so the result is the zero
    // of a miss.
    EXPECT_EQ(RayExtentions::GetRayHitPoint(kRay, &other), Vector3::zero());
    EXPECT_EQ(RayExtentions::GetRayHitPoint(kRay, "Target"), Vector3::zero());

    // A given camera: this one looks along -x at the far box from the side, and is no main camera.
    SceneObject& sideObject = scene().CreateObject("Side Camera");
    // Level with the far box in z, so its ray passes the enemy at z = 10 by and meets the side
    // face at x = 0.5.
    sideObject.transform().SetPosition({30, 0, 20});
    sideObject.transform().SetEulerAngles({0, -90, 0});
    const Camera* side = &sideObject.AddComponent<Camera>();
    ExpectNear(RayExtentions::GetRayHitPoint(kRay, &other, side), {0.5f, 0, 20});
    ExpectNear(RayExtentions::GetRayHitPoint(kRay, "", side), {0.5f, 0, 20});
    // The side camera does meet this box, but its tag is "Untagged", so the tag test still rejects
    // it.
    EXPECT_EQ(RayExtentions::GetRayHitPoint(kRay, "Enemy", &other, side), Vector3::zero());
}

// The box spans x from -3.5 to -2.5, so the centred pointer misses it until the pointer is moved.
TEST_F(PointerQueries, PointerFollowsTheScreenPosition) {
    SceneObject& left = Box("Left", {-3, 0, 10}, "Target");
    EXPECT_FALSE(RayExtentions::IsMouseOverObject(kRay, &left));
    // Projects the centre of the near face, not of the box. A ray aimed at the centre (-3, 0, 10)
    // would cross the face at x = -2.85 and fail the last check.
    Vector3 screen = mainCamera->WorldToScreenPoint({-3, 0, 9.5f});
    PointAt(screen.x, screen.y);
    EXPECT_TRUE(RayExtentions::IsMouseOverObject(kRay, &left));
    EXPECT_TRUE(RayExtentions::IsMouseOverObject(kRay, "Target", mainCamera));
    ExpectNear(RayExtentions::GetRayHitInfo(kRay).hitPoint, {-3, 0, 9.5f});
}

class ComponentPicking : public Testing::RaysTest {};

// The query looks at the first hit and gives null if either the tag or the component is absent
// there; it does not search further along the ray.
TEST_F(ComponentPicking, TheFirstHitMustCarryTheTagAndTheComponent) {
    SceneObject& bare = Box("Bare", {0, 0, 10}, "Target");
    EXPECT_EQ(RayExtentions::GetObjectWithMouseRay<Marker>(kRay, "Target"), nullptr);
    Marker& marker = bare.AddComponent<Marker>();
    EXPECT_EQ(RayExtentions::GetObjectWithMouseRay<Marker>(kRay, "Target"), &marker);
    EXPECT_EQ(RayExtentions::GetObjectWithMouseRay<Marker>(kRay, "Enemy"), nullptr);
    // Here the tag must match: an empty one matches no tagged object.
    EXPECT_EQ(RayExtentions::GetObjectWithMouseRay<Marker>(kRay, ""), nullptr);
}

// Each box but the first and last fails one condition: one has the component without the tag, the
// other the tag without the component. Neither stops the search for those behind.
TEST_F(ComponentPicking, GatheringKeepsEveryTaggedHitWithTheComponent) {
    SceneObject& first = Box("First", {0, 0, 10}, "Target");
    SceneObject& untagged = Box("Untagged", {0, 0, 20});
    SceneObject& bare = Box("Bare", {0, 0, 30}, "Target");
    SceneObject& twice = Box("Twice", {0, 0, 40}, "Target");
    // A second collider on the same object, centred 5 further along z, so the ray meets this
    // object twice. Callers that need distinct objects must remove the repeat themselves.
    twice.AddComponent<BoxCollider>().center = {0, 0, 5};
    Marker& a = first.AddComponent<Marker>();
    untagged.AddComponent<Marker>();
    (void)bare;
    Marker& b = twice.AddComponent<Marker>();

    // Nearest first on this platform; the object with two colliders comes once for each.
    EXPECT_EQ(RayExtentions::GetObjectsWithMouseRay<Marker>(kRay, "Target"),
              (std::vector<Marker*>{&a, &b, &b}));
    // The mask selects layer 5 alone and the boxes are on layer 0, so nothing is gathered.
    EXPECT_EQ(RayExtentions::GetObjectsWithMouseRay<Marker>(kRay, "Target", 1u << 5), std::vector<Marker*>{});
    EXPECT_TRUE(RayExtentions::GetObjectsWithMouseRay<Marker>(kRay, "Enemy").empty());
}

// The members are built by calling Box, which works because the base fixture, with its engine and
// scene, is constructed before them.
class LineOfSight : public Testing::RaysTest {
  protected:
    // The target sits off the pointer's line: these queries aim from the camera at it.
    SceneObject& target = Box("Target", {10, 0, 30}, "Target");
    // Placed at half the target's position, so its centre lies on the line from the camera. The
    // line enters its front face at z = 14, x = 14 / 3 = 4.67, inside the span from 4 to 6.
    SceneObject& wall = Box("Wall", {5, 0, 15}, "Untagged", 0, 2.0f);
};

// Queries for one object stop at the first thing on the line, so a wall with the wrong tag gives a
// miss instead of being skipped.
TEST_F(LineOfSight, AnUntaggedWallHidesTheTaggedTarget) {
    Marker& marker = target.AddComponent<Marker>();
    EXPECT_EQ(RayExtentions::GetRayHitPointToObject(kRay, "Target", &target.transform()), Vector3::zero());
    EXPECT_EQ(RayExtentions::GetObjectWithRayToObject<Marker>(kRay, "Target", &target.transform()), nullptr);
    HitInfo tagged = RayExtentions::GetRayInfoToObject(kRay, "Target", &target.transform());
    // The wall was met, but a tag mismatch leaves both isHit and the object unset, so the blocker
    // cannot be read from this result.
    EXPECT_FALSE(tagged.isHit);
    EXPECT_EQ(tagged.go, nullptr);
    // Without a tag the first object on the line is reported, whatever its tag.
    HitInfo any = RayExtentions::GetRayInfoToObject(kRay, &target.transform());
    EXPECT_TRUE(any.isHit);
    EXPECT_EQ(any.go.Get(), &wall);
    // Gathering passes through the wall.
    EXPECT_EQ(RayExtentions::GetObjectsWithRayToObject<Marker>(kRay, "Target", &target.transform()),
              std::vector<Marker*>{&marker});

    // The frame step takes the wall out of the physics scene before the same queries are repeated.
    wall.SetActive(false);
    Frames(1);
    Vector3 p = RayExtentions::GetRayHitPointToObject(kRay, "Target", &target.transform());
    EXPECT_NEAR(p.z, 29.5f, 1e-2f);  // on the target's near face, on the line from the camera
    // The line runs from (0, 0, 0) to (10, 0, 30), so x is a third of z: about 9.83 at z = 29.5,
    // within the face's span from 9.5 to 10.5.
    EXPECT_NEAR(p.x, p.z / 3.0f, 1e-3f);
    EXPECT_EQ(RayExtentions::GetObjectWithRayToObject<Marker>(kRay, "Target", &target.transform()), &marker);
    EXPECT_EQ(RayExtentions::GetRayInfoToObject(kRay, "Target", &target.transform()).go.Get(), &target);
    // The target is on layer 0 and this mask holds layer 4 alone, so even the clear line reports
    // no hit.
    EXPECT_FALSE(RayExtentions::GetRayInfoToObject(kRay, &target.transform(), 1u << 4).isHit);
}

// The transform gives just the direction to aim in. The tag decides what counts, so a result does
// not prove that the target itself was seen.
TEST_F(LineOfSight, ATaggedObjectInFrontCountsThoughItIsNotTheTarget) {
    wall.tag = "Target";
    Vector3 p = RayExtentions::GetRayHitPointToObject(kRay, "Target", &target.transform());
    // The front face of the wall, 15 - 1, not the target's face at 29.5.
    EXPECT_NEAR(p.z, 14.0f, 1e-3f);
}

class PlanePicking : public Testing::RaysTest {};

// The pointer ray is intersected with an endless plane, so no collider is needed, and a transform
// supplies just one coordinate of its position.
TEST_F(PlanePicking, WorldPlanes) {
    // Looking down at 45 degrees from a height of 10: the ground is met 10 ahead.
    mainCamera->transform().SetPosition({0, 10, 0});
    mainCamera->transform().SetEulerAngles({45, 0, 0});
    Vector3 ground = RayExtentions::GetWorldPositionOnPlaneY(kRay, 0.0f);
    ExpectNear(ground, {0, 0, 10});
    SceneObject& marker = scene().CreateObject("Marker");
    marker.transform().SetPosition({4, 2, 6});
    // The marker's y of 2 sets the plane. At 45 degrees the ray falls 8 from y = 10 and so goes 8
    // ahead; the marker's own x and z play no part.
    ExpectNear(RayExtentions::GetWorldPositionOnPlaneY(kOtherRay, &marker.transform()), {0, 2, 8});
    ExpectNear(RayExtentions::GetWorldPositionOnPlaneZ(kRay, &marker.transform()), {0, 4, 6});
    // A plane behind the ray's origin gives the point behind it.
    ExpectNear(RayExtentions::GetWorldPositionOnPlaneZ(kRay, -2.0f), {0, 12, -2});

    // Looking level: the ray runs along every plane of constant y and x, giving its own origin.
    mainCamera->transform().SetEulerAngles({0, 0, 0});
    // Built from the same screen point the fixture gave the pointer, so its origin can be compared
    // exactly with the results below.
    Ray pointer =
        mainCamera->ScreenPointToRay({engine.screenWidth() / 2.0f, engine.screenHeight() / 2.0f, 0});
    // A parallel plane has no crossing point. The returned origin looks like any other point, so
    // callers must rule this case out themselves.
    EXPECT_EQ(RayExtentions::GetWorldPositionOnPlaneY(kRay, 0.0f), pointer.origin);
    EXPECT_EQ(RayExtentions::GetWorldPositionOnPlaneX(kRay, &marker.transform()), pointer.origin);
    ExpectNear(RayExtentions::GetWorldPositionOnPlaneZ(kRay, 6.0f), {0, 10, 6});
}

TEST_F(PlanePicking, CameraAlignedPlanes) {
    // Turned 30 degrees to the right: the camera-aligned planes are turned with it.
    mainCamera->transform().SetEulerAngles({0, 30, 0});
    const Transform& view = mainCamera->transform();
    SceneObject& marker = scene().CreateObject("Marker");
    marker.transform().SetPosition({3, 1, 8});
    const Transform* t = &marker.transform();

    // The plane faces along the view and passes through (0, 0, 8), taking just z from the marker
    // at (3, 1, 8). Its distance along the view is 8 x cos 30 = 6.93, which puts the point near
    // (3.46, 0, 6).
    Vector3 onZ = RayExtentions::GetWorlPositionOnZLocal(kRay, t);
    EXPECT_NEAR(Vector3::Dot(view.forward(), onZ - Vector3(0, 0, 8)), 0.0f, 1e-3f);
    EXPECT_NEAR(onZ.y, 0.0f, 1e-3f);
    EXPECT_NEAR(onZ.x / onZ.z, view.forward().x / view.forward().z, 1e-3f);  // on the pointer ray
    EXPECT_GT(onZ.z, 0.0f);

    // The pointer to the lower right: the ray dips below the camera's up plane through y = 1, which
    // it therefore meets behind the camera, and turns towards the right plane through x = 3.
    const Vector3 screen{engine.screenWidth() * 0.75f, engine.screenHeight() * 0.25f, 0};
    // The queries read the pointer's position, so it must be moved to the same screen point from
    // which the comparison ray below is made.
    PointAt(screen.x, screen.y);
    Ray pointer = mainCamera->ScreenPointToRay(screen);
    Vector3 onY = RayExtentions::GetWorlPositionOnYLocal(kRay, t);
    EXPECT_NEAR(Vector3::Dot(view.up(), onY - Vector3(0, 1, 0)), 0.0f, 1e-3f);
    // A negative product means the point lies behind the ray's origin: the crossing is taken on
    // the whole line, not just ahead.
    EXPECT_LT(Vector3::Dot(pointer.direction, onY - pointer.origin), 0.0f);
    // A zero cross product shows that the point is on the pointer's line; the plane check alone
    // would accept a point anywhere on the plane.
    ExpectNear(Vector3::Cross(onY - pointer.origin, pointer.direction), Vector3::zero());
    Vector3 onX = RayExtentions::GetWorlPositionOnXLocal(kRay, t);
    EXPECT_NEAR(Vector3::Dot(view.right(), onX - Vector3(3, 0, 0)), 0.0f, 1e-3f);
    EXPECT_GT(Vector3::Dot(pointer.direction, onX - pointer.origin), 0.0f);
    ExpectNear(Vector3::Cross(onX - pointer.origin, pointer.direction), Vector3::zero());
}

class MissingObjects : public Testing::RaysTest {};

TEST_F(MissingObjects, EveryQueryThatNeedsOneThrows) {
    SceneObject& box = Box("Box", {0, 0, 10}, "Target");
    const Transform* t = &box.transform();
    // The main camera is still active, so these throws come from the null argument. The second
    // entry shows that an explicit null camera is not replaced by the main one. The casts choose
    // between overloads that a bare nullptr could fit.
    const std::vector<std::function<void()>> needsGiven = {
        [] { (void)RayExtentions::GetRayHitPoint(kRay, "", nullptr, nullptr); },
        [] { (void)RayExtentions::GetRayHitPoint(kRay, "", static_cast<const Camera*>(nullptr)); },
        [] { (void)RayExtentions::IsMouseOverObject(kRay, "", nullptr, nullptr); },
        [] { (void)RayExtentions::GetRayHitPointToObject(kRay, "Target", nullptr); },
        [] { (void)RayExtentions::GetRayInfoToObject(kRay, nullptr); },
        [] { (void)RayExtentions::GetObjectWithRayToObject<Marker>(kRay, "Target", nullptr); },
        [] { (void)RayExtentions::GetObjectsWithRayToObject<Marker>(kRay, "Target", nullptr); },
        [] { (void)RayExtentions::GetWorldPositionOnPlaneX(kRay, static_cast<const Transform*>(nullptr)); },
        [] { (void)RayExtentions::GetWorlPositionOnZLocal(kRay, nullptr); },
    };
    // The index in the message names the failing entry, as the lambdas cannot be told apart
    // otherwise.
    for (std::size_t i = 0; i < needsGiven.size(); ++i)
        EXPECT_THROW(needsGiven[i](), MissingReferenceError) << "query " << i;

    // With its object inactive the camera no longer serves as the main camera, so queries fail
    // even when their other arguments are valid.
    mainCamera->object().SetActive(false);
    const std::vector<std::function<void()>> needsMain = {
        [] { (void)RayExtentions::GetRayHitPoint(kRay, "Target"); },
        [] { (void)RayExtentions::IsMouseOverObject(kRay, "Target"); },
        [t] { (void)RayExtentions::GetRayHitPointToObject(kRay, "Target", t); },
        [] { (void)RayExtentions::GetRayHitPointOfMouse(kRay, "Target"); },
        [t] { (void)RayExtentions::GetRayInfoToObject(kRay, t); },
        [] { (void)RayExtentions::GetRayHitInfo(kRay); },
        [t] { (void)RayExtentions::GetObjectWithRayToObject<Marker>(kRay, "Target", t); },
        [] { (void)RayExtentions::GetObjectsWithMouseRay<Marker>(kRay, "Target"); },
        [t] { (void)RayExtentions::GetObjectsWithRayToObject<Marker>(kRay, "Target", t); },
        [] { (void)RayExtentions::GetWorldPositionOnPlaneY(kRay, 0.0f); },
        [t] { (void)RayExtentions::GetWorlPositionOnXLocal(kRay, t); },
    };
    for (std::size_t i = 0; i < needsMain.size(); ++i)
        EXPECT_THROW(needsMain[i](), MissingReferenceError) << "query " << i;
    // The throws above happen before anything is logged, including in the query that logs each of
    // its outcomes.
    EXPECT_TRUE(engine.log().lines().empty());

    // Kept out of the list because it logs a line before it throws, which would break the
    // empty-log check above.
    EXPECT_THROW((void)RayExtentions::GetObjectWithMouseRay<Marker>(kRay, "Target"), MissingReferenceError);
    EXPECT_EQ(engine.log().lines(), std::vector<std::string>{"ITS NULL"});
}

}  // namespace
