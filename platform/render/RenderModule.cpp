/*
 * Once per frame OnDraw turns the engine's state into a picture: the frame builder makes a draw
 * list, the backend draws it, the debug overlay goes on top and the window swaps. The request
 * methods only record what is wanted; the next OnDraw whose time has come renders it offscreen as
 * well, fills _lastShot and clears _shotPath, whose presence marks a request as pending. One
 * request is held at a time, so a newer one replaces an older one still waiting.
 */
#include "platform/render/RenderModule.h"

#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/render/PngFile.h"
#include "platform/window/OverlayWindow.h"
#include "platform/window/Window.h"

namespace Pelk {

namespace {
// An existing window module wins, and `options` is then ignored. The cast holds because the module
// just added was built as a WindowModule.
WindowModule& DeviceOf(Engine& engine, const WindowOptions& options) {
    if (WindowModule* w = WindowModule::Of(engine)) return *w;
    return static_cast<WindowModule&>(engine.AddModule(std::make_unique<WindowModule>(engine, options)));
}
}  // namespace

RenderModule::RenderModule(Engine& engine) : RenderModule(engine, WindowModule::OptionsFor(engine)) {}

RenderModule::RenderModule(Engine& engine, const WindowOptions& options)
    : _engine(engine), _device(DeviceOf(engine, options)), _window(_device.sharedWindow()), _builder(engine) {
    // Needs `_window` set first, since the backend is made for that window's drawing context.
    _backend = CreateRenderBackend(*_window);
}

RenderModule* RenderModule::Of(Engine& engine) {
    return engine.Module<RenderModule>();
}

RenderModule::~RenderModule() {
    // The backend's objects go while the window's context still exists.
    _backend.reset();
}

void RenderModule::RequestScreenshot(std::string path) {
    _shotPath = std::move(path);
    _shotAt = 0.0;
    _keepPixels = false;
}

void RenderModule::RequestScreenshotAt(std::string path, double seconds) {
    _shotPath = std::move(path);
    _shotAt = seconds;
    _keepPixels = false;
}

void RenderModule::RequestPixels() {
    _shotPath = std::string();
    _shotAt = 0.0;
    _keepPixels = true;
}

bool RenderModule::quitRequested() const {
    return _window->quitRequested();
}
std::string RenderModule::videoDriver() const {
    return _window->videoDriver();
}
std::string RenderModule::glRenderer() const {
    return _window->glRenderer();
}
std::string RenderModule::glVersion() const {
    return _window->glVersion();
}
bool RenderModule::gles() const {
    return _window->gles();
}
int RenderModule::drawCalls() const {
    return _backend->drawCalls();
}

void RenderModule::ShowDebugOverlay(bool shown) {
    _device.ShowDebugOverlay(shown);
}
DebugOverlay* RenderModule::debugOverlay() const {
    return _device.debugOverlay();
}

void RenderModule::OnDraw() {
    // The 1e-9 absorbs rounding: a shot due at 0.5 is taken at 0.4999999999, not a frame later.
    bool shoot = _shotPath && _engine.unscaledTime() + 1e-9 >= _shotAt;
    // A hidden window shows nothing: skip the work unless a screenshot is due.
    if ((!_window->visible() || drawOnlyScreenshots) && !shoot) return;
    int w = _window->pixelWidth(), h = _window->pixelHeight();
    // Done before the list is built, so the builder runs with the engine already at the window's
    // present size.
    if (w != _engine.screenWidth() || h != _engine.screenHeight()) _engine.SetScreenSize(w, h);
    const DrawList& list = _builder.Build();
    if (shoot) {
        std::vector<std::uint8_t> px = _backend->DrawAndRead(list, w, h);
        // The backend's pixels lack the overlay. When it is visible it is drawn over the window's
        // copy of the frame, and the pixels are read again from there.
        if (_device.overlay().visible()) {
            _device.overlay().Draw(_backend->drawCalls());
            px = OverlayWindow::ReadPixels(w, h);
        }
        Screenshot s;
        s.path = *_shotPath;
        s.width = w;
        s.height = h;
        s.frame = _engine.frameCount();
        if (_keepPixels) {
            s.ok = true;
            s.pixels = std::move(px);
        } else {
            s.error = WritePngFile(s.path, w, h, px.data());
            s.ok = s.error.empty();
            _engine.log().Write(s.ok ? "screenshot: " + s.path : "screenshot failed: " + s.error);
        }
        _lastShot = std::move(s);
        // Ends the request even when the file could not be written, so a failed shot is not
        // retried.
        _shotPath.reset();
    } else {
        _backend->Draw(list, w, h);
        _device.overlay().Draw(_backend->drawCalls());
    }
    _window->Swap();
}

}  // namespace Pelk
