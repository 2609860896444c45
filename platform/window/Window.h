#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace Pelk {

/// The device's window and its drawing context, opaque outside the window module's backend.
struct NativeWindow;
/// One device event as the device gave it, opaque outside the window module's backend.
struct NativeEvent;

/// How the game's window opens.
struct WindowOptions {
    /// The title bar's text.
    std::string title = "Pelk Launch";
    ///@{
    /// Size in screen points; portrait by default.
    int width = 540;
    int height = 960;
    ///@}
    /// The player may resize it (the game lays out for any size).
    bool resizable = true;
    /// Asks for a drawable in device pixels on high-DPI screens.
    bool highDpi = true;
    /// Waits for the display's refresh before each shown frame.
    bool vsync = true;
    /// Opens without showing (screenshots, tests).
    bool hidden = false;
    /// Uses SDL's offscreen video driver: a real GL context without any display (the screenshots
    /// of headless runs). Opening fails when that driver is not there.
    bool offscreen = false;
    /// Asks for OpenGL ES 3.0 first (what phones have); otherwise desktop OpenGL 3.3 core comes
    /// first and ES is the fallback.
    bool preferGles = false;
};

/// The game's window with its OpenGL context (3.3 core, or OpenGL ES 3.0 where that is what the
/// device has) and the device's events. One per process. The body is the device's: SDL's in
/// window/sdl/SdlWindow.cpp.
class Window {
  public:
    /// Opens the window and makes its context current; throws std::runtime_error saying why not.
    static std::shared_ptr<Window> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    ///@{
    /// The drawable's size in pixels (what the screen size of the engine is).
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;
    ///@}
    /// The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    [[nodiscard]] std::string videoDriver() const;
    /// True for an OpenGL ES context.
    [[nodiscard]] bool gles() const { return _gles; }
    /// The OpenGL version string of the context (GL_VERSION).
    [[nodiscard]] std::string glVersion() const { return _glVersion; }
    /// The GPU's name as the driver gives it (GL_RENDERER).
    [[nodiscard]] std::string glRenderer() const { return _glRenderer; }

    /// Shows the frame drawn since the last call.
    void Swap();

    /// Reads the device's pending events: pointer and key events are appended to `out` (pointer
    /// positions in drawable pixels from the bottom-left), the other callbacks run as they come.
    void PollEvents(std::vector<InputEvent>& out, double now);
    /// The user closed the window (or the system asked the app to quit).
    [[nodiscard]] bool quitRequested() const { return _quit; }
    /// Looks for a quit request among the device's pending events without taking any of them
    /// (they wait for the next tick's input), so a quit is seen on every drawn frame, ticks or not.
    [[nodiscard]] bool PeekQuit();
    /// False while minimised, hidden or in the background.
    [[nodiscard]] bool visible() const { return _visible; }

    /// Called with false when the window is hidden and true when it is shown again.
    std::function<void(bool shown)> onVisibilityChanged;
    /// Called with the new drawable size in pixels.
    std::function<void(int width, int height)> onResized;
    /// Sees each device event before the game; returning true keeps it from the game (the debug
    /// overlay's presses).
    std::function<bool(const NativeEvent&)> eventFilter;
    /// The SDL window and its GL context, for the debug overlay's backends.
    [[nodiscard]] const NativeWindow& native() const { return *_native; }

  private:
    Window();
    void SetVisible(bool shown);
    void OnWindowEvent(const NativeEvent& event);
    std::unique_ptr<NativeWindow> _native;
    bool _gles = false;
    bool _quit = false;
    bool _visible = true;
    std::string _glVersion;
    std::string _glRenderer;
    // The finger that counts as the primary pointer while it is down.
    long long _finger = -1;
    bool _hasFinger = false;
};

/// Feeds the window's pointer and key events into the engine's input, each frame.
class DeviceInput final : public InputSource {
  public:
    /// Reads the events of `window`, which it keeps alive.
    explicit DeviceInput(std::shared_ptr<Window> window) : _window(std::move(window)) {}
    void Poll(double now, std::vector<InputEvent>& out) override {
        const std::size_t before = out.size();
        _window->PollEvents(out, now);
        if (!feedsGame) out.resize(before);
    }
    /// False: the window's events are still handled (closing, resizing, the overlay) but the
    /// device's pointer and keys reach no one.
    bool feedsGame = true;

  private:
    std::shared_ptr<Window> _window;
};

}  // namespace Pelk
