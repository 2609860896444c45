#include "platform/window/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "platform/window/sdl/SdlNative.h"

namespace Pelk {

namespace {

int KeyCode(SDL_Keycode k) {
    switch (k) {
        case SDLK_UP:
            return Keys::UpArrow;
        case SDLK_DOWN:
            return Keys::DownArrow;
        case SDLK_RIGHT:
            return Keys::RightArrow;
        case SDLK_LEFT:
            return Keys::LeftArrow;
        case SDLK_AC_BACK:
            // A phone's back key reads as Escape.
            return Keys::Escape;
        default:
            // Printable keys are their lower-case character, as SDL's key codes already are.
            return static_cast<int>(k);
    }
}

void AskFor(bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
}

}  // namespace

Window::Window() : _native(std::make_unique<NativeWindow>()) {}

std::shared_ptr<Window> Window::Open(const WindowOptions& o) {
    // Over SDL_VIDEODRIVER too; the hint goes once the driver is chosen, so a later window of the
    // process picks its own again.
    if (o.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (o.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    if (o.offscreen && std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0) {
        std::string got = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("SDL has no offscreen video driver (it started " + got + ")");
    }
    // An X display that does not answer at once (a busy machine, a display just opened and
    // closed again) sends SDL on to its offscreen driver: give the display a few more tries.
    const char* display = std::getenv("DISPLAY");
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (!o.offscreen && display && *display && !(forced && *forced)) {
        for (int attempt = 0; attempt < 6 && std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
             ++attempt) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_Delay(static_cast<Uint32>(50u << attempt));
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
            if (attempt == 0)
                std::fprintf(stderr, "window: the display %s did not answer; trying again\n", display);
        }
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* w = nullptr;
    SDL_GLContext ctx = nullptr;
    bool gles = false;
    std::string why;
    // Some drivers pick the surface's configuration when the window is made, so each kind of
    // context gets a window of its own.
    for (bool es : {o.preferGles, !o.preferGles}) {
        AskFor(es);
        w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                             o.height, flags);
        if (!w) {
            why = SDL_GetError();
            break;
        }
        ctx = SDL_GL_CreateContext(w);
        if (ctx) {
            gles = es;
            break;
        }
        why = SDL_GetError();
        SDL_DestroyWindow(w);
        w = nullptr;
    }
    if (!ctx) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window with OpenGL 3.3 or OpenGL ES 3.0: " + why);
    }
    SDL_GL_MakeCurrent(w, ctx);
    // Vsync where the driver has it; adaptive first, so a late frame tears instead of waiting.
    if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!o.vsync) SDL_GL_SetSwapInterval(0);

    std::shared_ptr<Window> win(new Window());
    win->_native->window = w;
    win->_native->context = ctx;
    win->_gles = gles;
    win->_visible = !o.hidden;
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    win->_glVersion = str(GL_VERSION);
    win->_glRenderer = str(GL_RENDERER);
    return win;
}

Window::~Window() {
    if (_native->context) SDL_GL_DeleteContext(_native->context);
    if (_native->window) SDL_DestroyWindow(_native->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_native->window, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_native->window, &w, &h);
    return h;
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void Window::Swap() {
    SDL_GL_SwapWindow(_native->window);
}

void Window::SetVisible(bool shown) {
    if (_visible == shown) return;
    _visible = shown;
    if (onVisibilityChanged) onVisibilityChanged(shown);
}

namespace {

// Mouse positions come in window points from the top-left, touches in fractions of the window;
// the game wants drawable pixels from the bottom-left.
struct PointerSpace {
    int winW = 1, winH = 1, pxW = 1, pxH = 1;

    explicit PointerSpace(SDL_Window* w) {
        SDL_GetWindowSize(w, &winW, &winH);
        SDL_GL_GetDrawableSize(w, &pxW, &pxH);
    }
    [[nodiscard]] Vector2 FromMouse(int x, int y) const {
        return Vector2{
            static_cast<float>(x) * static_cast<float>(pxW) / static_cast<float>(std::max(1, winW)),
            static_cast<float>(winH - y) * static_cast<float>(pxH) / static_cast<float>(std::max(1, winH))};
    }
    [[nodiscard]] Vector2 FromTouch(float x, float y) const {
        return Vector2{x * static_cast<float>(pxW), (1.0f - y) * static_cast<float>(pxH)};
    }
};

}  // namespace

void Window::OnWindowEvent(const NativeEvent& event) {
    switch (event.event.window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            SetVisible(false);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetVisible(true);
            break;
#if defined(__ANDROID__) || defined(__IPHONEOS__)
        // On a phone, losing focus means something covers the game.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetVisible(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetVisible(true);
            break;
#endif
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (onResized) onResized(pixelWidth(), pixelHeight());
            break;
        default:
            break;
    }
}

bool Window::PeekQuit() {
    if (_quit) return true;
    SDL_PumpEvents();
    SDL_Event e;
    if (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) _quit = true;
    return _quit;
}

void Window::PollEvents(std::vector<InputEvent>& out, double now) {
    PointerSpace space(_native->window);
    auto push = [&](InputEvent::Kind kind, Vector2 p, int key = 0) {
        InputEvent e;
        e.time = now;
        e.kind = kind;
        e.position = p;
        e.key = key;
        out.push_back(e);
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (eventFilter && eventFilter(NativeEvent{e})) continue;
        switch (e.type) {
            case SDL_QUIT:
                _quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetVisible(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetVisible(true);
                break;
            case SDL_WINDOWEVENT:
                OnWindowEvent(NativeEvent{e});
                // The sizes that map the pointer may have changed with it.
                space = PointerSpace(_native->window);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as their own events; SDL's mouse copies of them would count twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                push(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                   : InputEvent::Kind::PointerUp,
                     space.FromMouse(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                push(InputEvent::Kind::PointerMove, space.FromMouse(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
                // The first finger down is the pointer until it lifts; other fingers are ignored.
                if (_hasFinger) break;
                _hasFinger = true;
                _finger = static_cast<long long>(e.tfinger.fingerId);
                push(InputEvent::Kind::PointerDown, space.FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (_hasFinger && static_cast<long long>(e.tfinger.fingerId) == _finger)
                    push(InputEvent::Kind::PointerMove, space.FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (_hasFinger && static_cast<long long>(e.tfinger.fingerId) == _finger) {
                    _hasFinger = false;
                    push(InputEvent::Kind::PointerUp, space.FromTouch(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat) break;
                push(e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {},
                     KeyCode(e.key.keysym.sym));
                break;
            default:
                break;
        }
    }
}

}  // namespace Pelk
