/*
 * Runs the engine with a real window, saves screenshots and judges them from the decoded pixels. A
 * request only marks a picture as wanted; a later engine step saves it and lastScreenshot holds
 * the outcome, so the order is request, step, then read the file. Colours are checked by ranges
 * and counts, not exact values, which leaves room for differences between drivers. The OpenGL ES
 * test is skipped where no such context exists, and the last test covers an engine without a
 * window.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/Install.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Sprite.h"
#include "tests/support/ScratchDir.h"

namespace Pelk {
namespace {

/// An engine with a real window: the offscreen SDL driver under CTest, X11 under Xvfb.
class WindowedEngine : public ::testing::Test {
  protected:
    static EngineOptions Windowed() {
        EngineOptions o = EngineOptions::Headless();
        o.headless = false;
        return o;
    }
    WindowedEngine() : engine(Windowed()) {
        InstallUi(engine);
        InstallRender(engine);
        render = RenderModule::Of(engine);
    }

    void CheckDriver() {
        ASSERT_NE(render, nullptr);
        // SDL quietly falls back to the offscreen driver without a display: make sure the run
        // got the driver it was meant to test.
        const char* want = std::getenv("PELK_EXPECT_VIDEO_DRIVER");
        // The explicit expectation comes first, then the driver SDL was asked for. With neither
        // set, or both empty, whatever driver runs is accepted and only recorded.
        if (want && *want) {
            ASSERT_EQ(render->videoDriver(), want);
        } else {
            const char* asked = std::getenv("SDL_VIDEODRIVER");
            if (asked && *asked) {
                ASSERT_EQ(render->videoDriver(), asked);
            }
        }
        RecordProperty("video_driver", render->videoDriver());
        RecordProperty("gl_renderer", render->glRenderer());
    }

    Engine engine;
    // The engine owns the module; the fixture only keeps a plain pointer to it.
    RenderModule* render = nullptr;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    /// Pixel at x, y from the bottom-left, as the screen counts.
    const std::uint8_t* At(int x, int y) const {
        // The rows are stored from the top, so y is flipped. In a picture 2 wide and 3 high, At(1,
        // 0) lies in row 2 and starts at byte (2 * 2 + 1) * 4 = 20. Both coordinates must be
        // inside the picture, as nothing is checked here.
        return &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
    }
};

Picture ReadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto s = Sprite::FromImageBytes(bytes, path);
    return {s->width, s->height, s->Pixels()};
}

using ScreenshotTest = WindowedEngine;

TEST_F(ScreenshotTest, TheRenderTestSceneComesOutInColourWithItsTexts) {
    CheckDriver();
    engine.LoadSceneNow("RenderTest");
    engine.RunFrames(20, 1.0f / 60.0f);
    Testing::ScratchDir scratch("pelk-render-test");
    std::string path = scratch / "pelk-render-test.png";
    ASSERT_TRUE(RequestScreenshot(engine, path));
    // The request is carried out during this step; before it there is no file to read.
    engine.Step(1.0f / 60.0f);

    ASSERT_TRUE(render->lastScreenshot().has_value());
    ASSERT_TRUE(render->lastScreenshot()->ok) << render->lastScreenshot()->error;
    Picture pic = ReadPng(path);
    ASSERT_EQ(pic.width, engine.screenWidth());
    ASSERT_EQ(pic.height, engine.screenHeight());
    EXPECT_EQ(pic.width, 540);

    std::set<std::uint32_t> colours;
    // Red, green and blue are packed into one number for each four-byte pixel. Alpha is left out,
    // so it cannot raise the count.
    for (std::size_t i = 0; i < pic.rgba.size(); i += 4)
        colours.insert(pic.rgba[i] << 16 | pic.rgba[i + 1] << 8 | pic.rgba[i + 2]);
    EXPECT_GT(colours.size(), 1000u) << "shading, textures, text and particles give many colours";

    // The title's rectangle holds white letters on the dark bar.
    Transform* title = engine.activeScene().Find("Canvas")->transform().Find("Top Bar/Title");
    ASSERT_NE(title, nullptr);
    // The rectangle is in screen pixels from the bottom-left, as At expects, and it fits the
    // picture without scaling because both sizes were found equal above.
    Rect r = title->object().GetComponent<RectLayout>()->screenRect();
    ASSERT_GT(r.width, 100.0f);
    int letters = 0, total = 0;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
            const std::uint8_t* p = pic.At(x, y);
            ++total;
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++letters;
        }
    // Of 10000 pixels, more than 200 and fewer than 5000 must be white: fewer would mean missing
    // text, more would mean the bar is covered.
    EXPECT_GT(letters, total / 50) << "text drawn in the title's rectangle";
    EXPECT_LT(letters, total / 2) << "the bar shows through between the letters";

    // The camera's projection and the drawing agree: the capsule's centre shows its red shirt.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    Vector3 s = cam->WorldToScreenPoint(engine.activeScene().Find("Capsule")->transform().position());
    const std::uint8_t* shirt = pic.At(static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(shirt[0], shirt[1] + 60) << int(shirt[0]) << " " << int(shirt[1]) << " " << int(shirt[2]);
    EXPECT_GT(shirt[0], shirt[2] + 60);
    EXPECT_GT(render->drawCalls(), 5);
    EXPECT_LE(render->drawCalls(), 40);
}

TEST_F(ScreenshotTest, AnUnwritableFileIsReportedNotFatal) {
    CheckDriver();
    // The picture is due at 0.05 s: one step reaches about 0.017 s, so it is still pending, and
    // three more reach about 0.067 s.
    render->RequestScreenshotAt("/nonexistent-folder/shot.png", 0.05);
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(render->screenshotPending()) << "not due yet";
    engine.RunFrames(3, 1.0f / 60.0f);
    ASSERT_TRUE(render->lastScreenshot().has_value());
    EXPECT_FALSE(render->lastScreenshot()->ok);
    EXPECT_TRUE(engine.log().Contains("screenshot failed"));
}

TEST(GlesScreenshot, TheShadersRunOnOpenGlEsToo) {
    // Phones have OpenGL ES 3.0 only: the same shaders must compile and draw there.
    EngineOptions o = EngineOptions::Headless();
    o.headless = false;
    Engine engine(o);
    InstallUi(engine);
    WindowOptions w;
    w.preferGles = true;
    w.hidden = true;
    // This module must be added before InstallRender, which keeps the one it finds. That way the
    // engine's only window has the ES options.
    auto& render = static_cast<RenderModule&>(engine.AddModule(std::make_unique<RenderModule>(engine, w)));
    InstallRender(engine);
    ASSERT_EQ(RenderModule::Of(engine), &render) << "installing again adds no second window";
    // The ES option is a preference, so the engine may come up with another context, and then
    // there is nothing to test.
    if (!render.gles()) GTEST_SKIP() << "no OpenGL ES context here: " << render.glVersion();
    EXPECT_NE(render.glVersion().find("OpenGL ES 3"), std::string::npos) << render.glVersion();
    engine.LoadSceneNow("RenderTest");
    engine.RunFrames(5, 1.0f / 60.0f);
    Testing::ScratchDir scratch("pelk-render-test-es");
    std::string path = scratch / "pelk-render-test-es.png";
    render.RequestScreenshot(path);
    engine.Step(1.0f / 60.0f);
    ASSERT_TRUE(render.lastScreenshot() && render.lastScreenshot()->ok);
    Picture pic = ReadPng(path);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < pic.rgba.size(); i += 4)
        colours.insert(pic.rgba[i] << 16 | pic.rgba[i + 1] << 8 | pic.rgba[i + 2]);
    EXPECT_GT(colours.size(), 1000u);
}

TEST(HeadlessRender, InstallsNoWindow) {
    Engine engine(EngineOptions::Headless());
    InstallRender(engine);
    EXPECT_EQ(RenderModule::Of(engine), nullptr);
    // Without a window the request is refused at once, and frames must still run afterwards.
    EXPECT_FALSE(RequestScreenshot(engine, "never.png"));
    engine.RunFrames(3);
}

}  // namespace
}  // namespace Pelk
