/*
 * Checks that a canvas fixer sets the scaler's match and the main camera's field of view from the
 * screen's width over height within one frame.
 */
#include "game/screens/CanvasFixer.h"

#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using CanvasFixerTest = FlowTesting::FlowTest;

TEST_F(CanvasFixerTest, TheAspectRangesPickTheMatchAndTallScreensWidenTheView) {
    struct Case {
        int width;
        int height;
        float match;
        float fieldOfView;
    };
    // Both limits belong to the range above them: exactly 0.56 already gives 0.5, and exactly
    // 0.624 gives 1.
    const Case cases[] = {
        {1080, 1920, 0.5f, 60.0f},  // 0.5625
        {1080, 2340, 0.0f, 68.0f},  // 0.4615
        {1536, 2048, 1.0f, 60.0f},  // 0.75
        {560, 1000, 0.5f, 60.0f},   // exactly 0.56
        {624, 1000, 1.0f, 60.0f},   // exactly 0.624
    };
    for (const Case& c : cases) {
        engine.SetScreenSize(c.width, c.height);
        Pelk::SceneObject& cam = engine.activeScene().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        Pelk::Camera& camera = cam.AddComponent<Pelk::Camera>();
        camera.fieldOfView = 60.0f;
        Pelk::SceneObject& canvas = engine.activeScene().CreateObject("Canvas");
        Pelk::CanvasScaler& scaler = canvas.AddComponent<Pelk::CanvasScaler>();
        // No case expects 0.25, so a match that was left alone fails.
        scaler.matchWidthOrHeight = 0.25f;
        canvas.AddComponent<CanvasFixer>();
        Frames(1);
        EXPECT_EQ(scaler.matchWidthOrHeight, c.match) << c.width << "x" << c.height;
        EXPECT_EQ(camera.fieldOfView, c.fieldOfView) << c.width << "x" << c.height;
        // Removed at once, so the next case has one main camera and one canvas.
        engine.DestroyImmediate(cam);
        engine.DestroyImmediate(canvas);
    }
}

}  // namespace
