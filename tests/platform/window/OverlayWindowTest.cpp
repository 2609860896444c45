#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/debug/DebugOverlay.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Sprite.h"
#include "tests/support/ScratchDir.h"

namespace Pelk {
namespace {

/// The RenderTest scene in a real window: the offscreen SDL driver under CTest, X11 under Xvfb.
class OverlayWindowTest : public ::testing::Test {
  protected:
    static EngineOptions Windowed() {
        EngineOptions o = EngineOptions::Headless();
        o.headless = false;
        return o;
    }
    OverlayWindowTest() : engine(Windowed()) {
        InstallUi(engine);
        InstallRender(engine);
        render = RenderModule::Of(engine);
        // SDL quietly falls back to the offscreen driver without a display.
        const char* want = std::getenv("PELK_EXPECT_VIDEO_DRIVER");
        if (render && want && *want) {
            EXPECT_EQ(render->videoDriver(), want);
        }
        engine.LoadSceneNow("RenderTest");
    }

    static void PushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    static void PushClick(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    std::vector<std::uint8_t> Shot(const std::string& path) {
        std::filesystem::remove(path);
        render->RequestScreenshot(path);
        engine.Step(1.0f / 60.0f);
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        auto s = Sprite::FromImageBytes(bytes, path);
        return s ? s->Pixels() : std::vector<std::uint8_t>{};
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps a few KB for the life of the process once a GL context has been made; the
    // headless tests of this program keep their leak checks.
    __lsan::ScopedDisabler mesaKeepsItsOwn;
#endif
    Engine engine;
    RenderModule* render = nullptr;
};

TEST_F(OverlayWindowTest, F1ShowsAndHidesTheOverlayAndNeverReachesTheGame) {
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->debugOverlay(), nullptr);
    PushKey(SDL_KEYDOWN, SDLK_F1);
    engine.Step(1.0f / 60.0f);
    ASSERT_NE(render->debugOverlay(), nullptr);
    EXPECT_TRUE(render->debugOverlay()->visible());
    EXPECT_FALSE(engine.input().GetKeyDown(SDLK_F1));
    // No text field has the keyboard: other keys still go to the game.
    PushKey(SDL_KEYUP, SDLK_F1);
    PushKey(SDL_KEYDOWN, SDLK_SPACE);
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(engine.input().GetKeyDown(Keys::Space));
    PushKey(SDL_KEYUP, SDLK_SPACE);
    PushKey(SDL_KEYDOWN, SDLK_F1);
    engine.Step(1.0f / 60.0f);
    EXPECT_FALSE(render->debugOverlay()->visible());
}

TEST_F(OverlayWindowTest, AQuitIsSeenOnADrawnFrameThatRunsNoTick) {
    ASSERT_NE(render, nullptr);
    // The display's first millisecond begins a tick; the next one falls inside it and is drawn
    // without a tick of its own.
    engine.Advance(0.001f);
    const std::int64_t ticks = engine.frameCount();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    engine.Advance(0.001f);
    EXPECT_EQ(engine.frameCount(), ticks);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(OverlayWindowTest, APressOnTheOverlayIsKeptFromTheGameAndOneBesideItIsNot) {
    ASSERT_NE(render, nullptr);
    render->ShowDebugOverlay(true);
    engine.RunFrames(3, 1.0f / 60.0f);
    auto* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    // Inside the overlay's window (its top-left corner sits at 8, 8), then well below it.
    SDL_WarpMouseInWindow(window, 60, 40);
    engine.RunFrames(2, 1.0f / 60.0f);
    // Only a real display gives the window a pointer; the offscreen driver has none to hover with.
    if (render->videoDriver() != "x11")
        GTEST_SKIP() << "the " << render->videoDriver() << " driver has no pointer";
    ASSERT_TRUE(render->debugOverlay()->wantsPointer());
    PushClick(SDL_MOUSEBUTTONDOWN, 60, 40);
    engine.Step(1.0f / 60.0f);
    EXPECT_FALSE(engine.input().pointerDown());
    PushClick(SDL_MOUSEBUTTONUP, 60, 40);
    engine.Step(1.0f / 60.0f);
    EXPECT_FALSE(engine.input().pointerUp());

    SDL_WarpMouseInWindow(window, 300, 900);
    engine.RunFrames(2, 1.0f / 60.0f);
    PushClick(SDL_MOUSEBUTTONDOWN, 300, 900);
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(engine.input().pointerDown());
}

TEST_F(OverlayWindowTest, AScreenshotShowsTheOverlayWithTheSelectedObjectOverTheScene) {
    ASSERT_NE(render, nullptr);
    engine.RunFrames(10, 1.0f / 60.0f);
    Testing::ScratchDir scratch("pelk-overlay");
    std::string dir = scratch.str();
    std::vector<std::uint8_t> plain = Shot(dir + "/pelk-overlay-off.png");
    render->ShowDebugOverlay(true);
    render->debugOverlay()->Select(engine.activeScene().Find("Box"));
    engine.RunFrames(3, 1.0f / 60.0f);
    // PELK_INSPECTOR_SHOT names where a copy for people to look at goes (docs/inspector.png).
    const char* keep = std::getenv("PELK_INSPECTOR_SHOT");
    std::string path = keep && *keep ? keep : dir + "/pelk-overlay-on.png";
    std::vector<std::uint8_t> shown = Shot(path);
    ASSERT_EQ(plain.size(), shown.size());
    ASSERT_FALSE(plain.empty());
    int w = engine.screenWidth();
    // The overlay's window covers the top-left: most of its pixels differ from the plain frame.
    int differ = 0, total = 0;
    for (int y = 20; y < 200; ++y)
        for (int x = 20; x < 300; ++x, ++total) {
            std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
            if (std::abs(plain[i] - shown[i]) + std::abs(plain[i + 1] - shown[i + 1]) +
                    std::abs(plain[i + 2] - shown[i + 2]) >
                24)
                ++differ;
        }
    EXPECT_GT(differ, total / 2);
    // The bottom-right corner is the game's alone.
    std::size_t corner =
        (static_cast<std::size_t>(engine.screenHeight() - 5) * static_cast<std::size_t>(w) + (w - 5)) * 4;
    EXPECT_EQ(plain[corner], shown[corner]);
}

}  // namespace
}  // namespace Pelk
