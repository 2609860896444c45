/*
 * Feeds made-up SDL events to a real, hidden window and checks the input events and window state
 * that come out. The helpers push onto SDL's queue, where nothing happens until Poll drains it
 * through the window, so a test pushes a whole sequence and then polls once. Pointer, key,
 * visibility and quit events are covered, first on the window itself and at the end through a
 * DeviceInput wrapped around it.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input/Input.h"
#include "platform/window/Window.h"

namespace Pelk {
namespace {

class DeviceInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WindowOptions o;
        o.hidden = true;
        window = Window::Open(o);
        // Drop what the system sent on opening.
        std::vector<InputEvent> ignored;
        window->PollEvents(ignored, 0.0);
        // Mouse events come in window points but the game gets pixels, so the size in points is
        // kept to work out the scale. The lookup relies on the opened window's GL context being
        // current.
        SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &pointsW, &pointsH);
    }

    std::vector<InputEvent> Poll() {
        std::vector<InputEvent> out;
        window->PollEvents(out, 1.5);
        return out;
    }
    // Also serves for SDL_MOUSEMOTION: SDL2 lays out its motion and button events with which, x
    // and y at the same offsets, so filling the button member sets the motion's position too.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // Finger positions are fractions of the window, 0 to 1 from the top-left, not points like the
    // mouse's.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    static void WindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        SDL_PushEvent(&e);
    }

    std::shared_ptr<Window> window;
    int pointsW = 1, pointsH = 1;
};

TEST_F(DeviceInputTest, MouseAndFirstTouchArePixelsFromTheBottomLeft) {
    const float sx = static_cast<float>(window->pixelWidth()) / pointsW;
    const float sy = static_cast<float>(window->pixelHeight()) / pointsH;
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEBUTTONUP, 30, 40);
    // SDL's mouse copy of a touch would press twice.
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
    Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
    Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    Finger(SDL_FINGERUP, 8, 0.8f, 0.8f);
    Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    auto ev = Poll();
    // Nine events go in and five come out: the mouse press and release, then finger 7's down, move
    // and up. The touch's mouse copy and finger 8's three events are dropped.
    ASSERT_EQ(ev.size(), 5u);
    using K = InputEvent::Kind;
    EXPECT_EQ(ev[0].kind, K::PointerDown);
    EXPECT_FLOAT_EQ(ev[0].position.x, 10 * sx);
    // SDL counts y down from the top, so it is flipped in points before scaling: in a window 600
    // points high at scale 2, y 20 becomes (600 - 20) * 2 = 1160.
    EXPECT_FLOAT_EQ(ev[0].position.y, (pointsH - 20) * sy);
    EXPECT_EQ(ev[1].kind, K::PointerUp);
    EXPECT_FLOAT_EQ(ev[1].position.y, (pointsH - 40) * sy);
    const float w = static_cast<float>(window->pixelWidth()), h = static_cast<float>(window->pixelHeight());
    EXPECT_EQ(ev[2].kind, K::PointerDown);
    EXPECT_FLOAT_EQ(ev[2].position.x, 0.5f * w);
    EXPECT_FLOAT_EQ(ev[2].position.y, 0.75f * h);
    EXPECT_EQ(ev[3].kind, K::PointerMove);
    EXPECT_FLOAT_EQ(ev[3].position.y, 0.5f * h);
    EXPECT_EQ(ev[4].kind, K::PointerUp) << "only the first finger is the pointer";
    EXPECT_DOUBLE_EQ(ev[4].time, 1.5);
}

TEST_F(DeviceInputTest, KeysUseTheGamesCodesWithoutRepeats) {
    Key(SDL_KEYDOWN, SDLK_a);
    Key(SDL_KEYDOWN, SDLK_a, true);
    Key(SDL_KEYDOWN, SDLK_SPACE);
    Key(SDL_KEYUP, SDLK_w);
    Key(SDL_KEYDOWN, SDLK_UP);
    auto ev = Poll();
    // Five keys are pushed; the repeated press of a is the one left out.
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].key, 97);
    EXPECT_EQ(ev[1].key, 32);
    EXPECT_EQ(ev[2].kind, InputEvent::Kind::KeyUp);
    EXPECT_EQ(ev[2].key, 119);
    // SDL's codes for letters and space are their ASCII values, but its arrow codes are built from
    // scancodes, so this one has to be translated.
    EXPECT_EQ(ev[3].key, Keys::UpArrow);
}

TEST_F(DeviceInputTest, HidingAndShowingIsOneSignalAndClosingAsksToQuit) {
    std::vector<bool> seen;
    window->onVisibilityChanged = [&](bool shown) { seen.push_back(shown); };
    // The window opened hidden.
    EXPECT_FALSE(window->visible());
    WindowEvent(SDL_WINDOWEVENT_SHOWN);
    WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    WindowEvent(SDL_WINDOWEVENT_HIDDEN);
    WindowEvent(SDL_WINDOWEVENT_RESTORED);
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    // SDL copies the event into its queue, so the same struct can be changed and pushed again.
    SDL_PushEvent(&bg);
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&bg);
    EXPECT_FALSE(window->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Poll();
    // Six events make five signals: shown, minimized, restored, background and foreground each
    // flip the state, while hidden arrives when the window already counts as hidden.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true}))
        << "a second hide while hidden is no change";
    EXPECT_TRUE(window->quitRequested());
}

TEST_F(DeviceInputTest, ASourceThatFeedsNoOneStillHandlesTheWindow) {
    DeviceInput device(window);
    // The one event already in the list stands for another source's input; Poll must append to it,
    // not clear it.
    std::vector<InputEvent> out(1);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    device.Poll(1.0, out);
    EXPECT_EQ(out.size(), 2u) << "the device's press is fed by default";

    device.feedsGame = false;
    Mouse(SDL_MOUSEMOTION, 20, 20);
    Key(SDL_KEYDOWN, SDLK_SPACE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    device.Poll(2.0, out);
    // The motion and the key are taken off the queue but not passed on, while the quit in the same
    // poll still reaches the window.
    EXPECT_EQ(out.size(), 2u) << "what other sources gave stays, the device adds nothing";
    EXPECT_TRUE(window->quitRequested());
}

}  // namespace
}  // namespace Pelk
