/*
 * Checks that a camera's projections agree with each other: rays cast through pixels, world points
 * turned into screen points and back, and the matrices used for drawing. The later tests cover
 * which camera counts as the main one as cameras are tagged, switched off, destroyed or put in a
 * private scene. Screen size belongs to the engine rather than the camera, so the projection tests
 * set it before they ask for a ray or a point.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "tests/support/EngineTest.h"

namespace Pelk {
namespace {

using Testing::EngineTest;

// Compares axis by axis, so eps bounds each component and not the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

class CameraTest : public EngineTest {
  protected:
    // The default tag makes the new camera a candidate for Camera::main(); pass another tag to
    // keep it out.
    Camera& MakeCamera(Vector3 pos, Vector3 euler, const char* tag = "MainCamera") {
        SceneObject& o = scene().CreateObject("Camera");
        o.tag = tag;
        o.transform().SetPosition(pos);
        o.transform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, RayThroughTheScreenCentreRunsAlongTheForwardAxis) {
    const Vector3 turns[] = {{0, 0, 0}, {15, 0, 0}, {30, 45, 0}, {-60, 200, 10}, {89, 0, 0}};
    const std::pair<int, int> screens[] = {{540, 960}, {1080, 2340}, {1536, 2048}};
    Camera& cam = MakeCamera({1, 4, -10}, {0, 0, 0});
    // The three screens differ in aspect ratio (540/960 = 0.5625, 1536/2048 = 0.75), which must
    // not shift the central ray.
    for (auto [w, h] : screens) {
        engine.SetScreenSize(w, h);
        for (Vector3 e : turns) {
            cam.transform().SetEulerAngles(e);
            Ray r = cam.ScreenPointToRay({w * 0.5f, h * 0.5f, 0});
            ExpectNear(r.direction, cam.transform().forward(), 1e-5f, "direction");
            ExpectNear(r.origin, cam.transform().position() + cam.transform().forward() * cam.nearClipPlane,
                       1e-4f, "origin on the near plane");
        }
    }
}

TEST_F(CameraTest, WorldToScreenAndBackAgreeWithTheDrawingMatrices) {
    // Picking (rays) and drawing (matrices) must put a point at the same pixel.
    Camera& cam = MakeCamera({2, 5, -8}, {20, -15, 5});
    cam.fieldOfView = 50.0f;
    const Vector3 points[] = {{0, 0, 0}, {3, 1, 4}, {-2, 6, 10}, {1.5f, -1, 2}};
    const std::pair<int, int> screens[] = {{540, 960}, {1080, 2340}, {1536, 2048}};
    for (auto [w, h] : screens) {
        engine.SetScreenSize(w, h);
        Matrix4x4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
        for (Vector3 p : points) {
            Vector3 s = cam.WorldToScreenPoint(p);
            Vector3 ndc = vp.MultiplyPoint(p);
            // Normalised coordinates run from -1 to 1, so 0 lands on pixel 270 of a 540 wide
            // screen.
            EXPECT_NEAR(s.x, (ndc.x * 0.5f + 0.5f) * w, 1e-2f);
            EXPECT_NEAR(s.y, (ndc.y * 0.5f + 0.5f) * h, 1e-2f);
            // Screen z is the distance along the forward axis, not the straight-line distance;
            // ScreenToWorldPoint needs it to recover the depth.
            EXPECT_NEAR(s.z, Vector3::Dot(p - cam.transform().position(), cam.transform().forward()), 1e-4f);
            ExpectNear(cam.ScreenToWorldPoint(s), p, 1e-3f, "screen point back to the world");
            Ray r = cam.ScreenPointToRay(s);
            // The ray starts on the near plane, so the direction is measured from its origin and
            // not from the camera's position.
            Vector3 toP = p - r.origin;
            ExpectNear(toP.normalized(), r.direction, 1e-4f, "ray through the point's pixel");
        }
    }
}

TEST_F(CameraTest, ViewportEdgesAreHalfTheFieldOfViewAway) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    engine.SetScreenSize(540, 960);
    cam.fieldOfView = 60.0f;
    Ray top = cam.ViewportPointToRay({0.5f, 1.0f, 0});
    EXPECT_NEAR(Vector3::Angle(top.direction, Vector3::forward()), 30.0f, 1e-3f);
    EXPECT_GT(top.direction.y, 0.0f);
    Ray right = cam.ViewportPointToRay({1.0f, 0.5f, 0});
    // The field of view is vertical, so the aspect ratio scales the tangent and not the angle:
    // 0.577 * 0.5625 = 0.325, about 18 degrees.
    float half = std::atan(std::tan(30.0f * Mathf::Deg2Rad) * 540.0f / 960.0f) * Mathf::Rad2Deg;
    EXPECT_NEAR(Vector3::Angle(right.direction, Vector3::forward()), half, 1e-3f);
    EXPECT_GT(right.direction.x, 0.0f);
    // A point behind the camera reads as a negative distance.
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0.0f);
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& other = MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera& second = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    // Deactivating the object must count just as disabling the component did for the first camera.
    second.object().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &first);
    // The second camera is still inactive, so no candidate remains once this one is gone.
    engine.Destroy(first.object());
    Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;
}

TEST_F(CameraTest, CamerasInPrivateScenesAreNeverMain) {
    Scene& sim = engine.CreateScene("Simulation", {true});
    SceneObject& o = sim.CreateObject("Camera");
    o.tag = "MainCamera";
    o.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace Pelk
