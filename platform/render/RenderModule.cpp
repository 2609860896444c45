#include "platform/render/RenderModule.h"

#include "platform/core/Log.h"
#include "platform/debug/OverlayWindow.h"
#include "platform/input/Input.h"
#include "platform/render/PngFile.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/window/Application.h"
#include "platform/window/Window.h"

namespace Pelk {

namespace {
WindowOptions FromEngine(const Engine& engine) {
    WindowOptions o;
    o.width = engine.options().screenWidth;
    o.height = engine.options().screenHeight;
    return o;
}
}  // namespace

RenderModule::RenderModule(Engine& engine) : RenderModule(engine, FromEngine(engine)) {}

RenderModule::RenderModule(Engine& engine, const WindowOptions& options) : _engine(engine), _builder(engine) {
    _window = Window::Open(options);
    _gl = std::make_unique<GlRenderer>(_window->gles());
    _engine.SetScreenSize(_window->pixelWidth(), _window->pixelHeight());
    _window->onResized = [this](int w, int h) { _engine.SetScreenSize(w, h); };
    _window->onVisibilityChanged = [](bool shown) { Application::SetVisible(shown); };
    _engine.input().AddSource(std::make_unique<DeviceInput>(_window));
    _overlay = std::make_unique<OverlayWindow>(engine, _window->nativeWindow(), _window->glContext(),
                                               _window->gles());
    _window->eventFilter = [this](const void* e) { return _overlay->TakeEvent(e); };
    _engine.log().Write("window: " + _window->videoDriver() + ", " + _window->glRenderer() + ", " +
                        _window->glVersion());
}

RenderModule::~RenderModule() {
    // The input source keeps the window: it must stop calling into this module.
    _window->eventFilter = nullptr;
    // GL objects go while the context still exists.
    _overlay.reset();
    _gl.reset();
}

void RenderModule::RequestScreenshot(std::string path) {
    _shotPath = std::move(path);
    _shotAt = 0.0;
}

void RenderModule::RequestScreenshotAt(std::string path, double seconds) {
    _shotPath = std::move(path);
    _shotAt = seconds;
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
    return _gl->drawCalls();
}

void RenderModule::ShowDebugOverlay(bool shown) {
    _overlay->SetVisible(shown);
}
DebugOverlay* RenderModule::debugOverlay() const {
    return _overlay->overlay();
}

void RenderModule::OnInputSampled() {
    if (_window->quitRequested()) _engine.Quit();
}

void RenderModule::OnDraw() {
    bool shoot = _shotPath && _engine.unscaledTime() + 1e-9 >= _shotAt;
    // A hidden window shows nothing: skip the work unless a screenshot is due.
    if ((!_window->visible() || drawOnlyScreenshots) && !shoot) return;
    int w = _window->pixelWidth(), h = _window->pixelHeight();
    if (w != _engine.screenWidth() || h != _engine.screenHeight()) _engine.SetScreenSize(w, h);
    const DrawList& list = _builder.Build();
    if (shoot) {
        std::vector<std::uint8_t> px = _gl->DrawAndRead(list, w, h);
        if (_overlay->visible()) {
            _overlay->Draw(_gl->drawCalls());
            px = OverlayWindow::ReadPixels(w, h);
        }
        Screenshot s;
        s.path = *_shotPath;
        s.width = w;
        s.height = h;
        s.frame = _engine.frameCount();
        s.error = WritePngFile(s.path, w, h, px.data());
        s.ok = s.error.empty();
        _engine.log().Write(s.ok ? "screenshot: " + s.path : "screenshot failed: " + s.error);
        _lastShot = std::move(s);
        _shotPath.reset();
    } else {
        _gl->Draw(list, w, h);
        _overlay->Draw(_gl->drawCalls());
    }
    _window->Swap();
}

}  // namespace Pelk
