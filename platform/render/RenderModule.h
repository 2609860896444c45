#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fwd.h"
#include "platform/loop/EngineModule.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderBackend.h"
#include "platform/window/Window.h"
#include "platform/window/WindowModule.h"

namespace Pelk {

/// Drawing for an engine with a window: builds each frame's draw list (the 3D scene from the main
/// camera, then the UI), draws it with the device's render backend into the window module's window, with the
/// debug overlay over it, and takes screenshots. Installed by InstallRender for engines that are
/// not headless.
class RenderModule final : public EngineModule {
  public:
    /// Draws into the engine's window module, which is added first (the engine's screen size,
    /// portrait by default) when there is none; throws std::runtime_error when there is no way to
    /// show a window.
    explicit RenderModule(Engine& engine);
    /// As above, with the window's options given for a window module still to be added.
    RenderModule(Engine& engine, const WindowOptions& options);
    ~RenderModule() override;

    /// Makes the drawing components known to scene files by name (InstallRender does it).
    static void RegisterComponentTypes();
    /// The module of an engine, or nullptr (headless engines have none).
    static RenderModule* Of(Engine& engine);

    /// The outcome of the last screenshot or pixel request.
    struct Screenshot {
        /// The file written; empty for pixels kept in memory.
        std::string path;
        /// Whether the frame was read back (and written, for a file).
        bool ok = false;
        /// Why the file could not be written.
        std::string error;
        ///@{
        /// The frame's size in pixels.
        int width = 0;
        int height = 0;
        ///@}
        /// The engine frame it was taken at.
        std::int64_t frame = 0;
        /// The picture's RGBA rows (top row first), kept only for RequestPixels.
        std::vector<std::uint8_t> pixels;
    };

    /// Renders the next drawn frame offscreen as well and writes it to `path` as a PNG.
    void RequestScreenshot(std::string path);
    /// As above, on the first frame drawn once `seconds` of real time have passed since the start.
    void RequestScreenshotAt(std::string path, double seconds);
    /// Renders the next drawn frame offscreen and keeps its pixels in lastScreenshot() instead of
    /// writing a file (tools that measure what is drawn).
    void RequestPixels();
    /// Whether a screenshot waits for the next drawn frame.
    [[nodiscard]] bool screenshotPending() const { return _shotPath.has_value(); }
    /// The last screenshot taken, if any.
    [[nodiscard]] const std::optional<Screenshot>& lastScreenshot() const { return _lastShot; }

    /// The user closed the window: the app should end its loop.
    [[nodiscard]] bool quitRequested() const;
    /// The SDL video driver the window got ("x11", "offscreen", ...).
    [[nodiscard]] std::string videoDriver() const;
    ///@{
    /// The GL driver's name for itself ("llvmpipe ...") and its version text.
    [[nodiscard]] std::string glRenderer() const;
    [[nodiscard]] std::string glVersion() const;
    ///@}
    /// True when the context is OpenGL ES.
    [[nodiscard]] bool gles() const;
    /// Draw calls of the last drawn frame.
    [[nodiscard]] int drawCalls() const;
    /// The draw list of the last built frame.
    [[nodiscard]] const DrawList& lastFrame() const { return _builder.drawList(); }

    /// Shows or hides the debug overlay (F1 in the window does the same).
    void ShowDebugOverlay(bool shown);
    /// The debug overlay, or nullptr until it is first shown.
    [[nodiscard]] DebugOverlay* debugOverlay() const;

    /// Draws only the frames a screenshot is due on (tests and recordings that step a long way
    /// to one picture); the window shows nothing new in between.
    bool drawOnlyScreenshots = false;

    void OnTickStart() override { _builder.TakeTickPoses(); }
    void OnDraw() override;

  private:
    Engine& _engine;
    WindowModule& _device;
    // Kept so that the backend's objects go before the window's context.
    std::shared_ptr<Window> _window;
    std::unique_ptr<RenderBackend> _backend;
    FrameBuilder _builder;
    std::optional<std::string> _shotPath;
    double _shotAt = 0.0;
    bool _keepPixels = false;
    std::optional<Screenshot> _lastShot;
};

}  // namespace Pelk
