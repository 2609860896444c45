#pragma once

#include <memory>
#include <string>

#include "platform/fwd.h"
#include "platform/loop/EngineModule.h"
#include "platform/window/Window.h"

namespace Pelk {

/// The device side of an engine with a window: opens the SDL window and its GL context, feeds the
/// device's pointer and keys into Engine::input(), keeps the engine's screen size at the
/// drawable's size, reports the window hidden and shown through Application, passes a closed
/// window on as Engine::Quit, and hosts the debug overlay (F1), which hears the device's events
/// before the game. Drawing into the window is the render module's.
class WindowModule final : public EngineModule {
  public:
    /// Opens the window; throws std::runtime_error when there is no way to show one.
    WindowModule(Engine& engine, const WindowOptions& options);
    ~WindowModule() override;

    /// The module of an engine, or nullptr (headless engines have none).
    static WindowModule* Of(Engine& engine);
    /// The window options an engine asks for: its screen size, portrait by default.
    static WindowOptions OptionsFor(const Engine& engine);

    ///@{
    /// The game's window, owned by the module (shared with the input source that reads it).
    [[nodiscard]] Window& window() { return *_window; }
    [[nodiscard]] const std::shared_ptr<Window>& sharedWindow() const { return _window; }
    ///@}
    /// The debug overlay of the window.
    [[nodiscard]] OverlayWindow& overlay() { return *_overlay; }

    /// The user closed the window: the app should end its loop.
    [[nodiscard]] bool quitRequested() const { return _window->quitRequested(); }
    /// Whether the device's pointer and keys reach the game (they do unless told otherwise). A
    /// replay plays its recording alone: a pointer entering the window, say, must not move its aim.
    /// Closing the window and the overlay keep working either way.
    void FeedDeviceInput(bool feed) { _device->feedsGame = feed; }
    /// Shows or hides the debug overlay (F1 in the window does the same).
    void ShowDebugOverlay(bool shown);
    /// The debug overlay, or nullptr until it is first shown.
    [[nodiscard]] DebugOverlay* debugOverlay() const;

    /// Passes a closed window on as Engine::Quit.
    void OnInputSampled() override;
    void OnDraw() override;

  private:
    Engine& _engine;
    std::shared_ptr<Window> _window;
    // The engine's input owns it.
    DeviceInput* _device = nullptr;
    std::unique_ptr<OverlayWindow> _overlay;
    // A tick read the device's events since the last draw, its quit among them.
    bool _sampledSinceDraw = false;
};

}  // namespace Pelk
