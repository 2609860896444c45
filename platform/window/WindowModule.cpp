#include "platform/window/WindowModule.h"

#include "platform/Install.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/window/Application.h"
#include "platform/window/OverlayWindow.h"

namespace Pelk {

WindowModule::WindowModule(Engine& engine, const WindowOptions& options) : _engine(engine) {
    _window = Window::Open(options);
    // The hook below is set after the window has opened, so the opening size is handed over here.
    _engine.SetScreenSize(_window->pixelWidth(), _window->pixelHeight());
    _window->onResized = [this](int w, int h) { _engine.SetScreenSize(w, h); };
    _window->onVisibilityChanged = [](bool shown) { Application::SetVisible(shown); };
    auto device = std::make_unique<DeviceInput>(_window);
    // Taken before the move empties the pointer; FeedDeviceInput writes through it later.
    _device = device.get();
    _engine.input().AddSource(std::move(device));
    _overlay = std::make_unique<OverlayWindow>(engine, _window->native(), _window->gles());
    _window->eventFilter = [this](const NativeEvent& e) { return _overlay->TakeEvent(e); };
    _engine.log().Write("window: " + _window->videoDriver() + ", " + _window->glRenderer() + ", " +
                        _window->glVersion());
}

WindowModule::~WindowModule() {
    // The input source keeps the window: it must stop calling into this module.
    _window->eventFilter = nullptr;
    // onVisibilityChanged can stay set, as its lambda captures nothing.
    _window->onResized = nullptr;
    // The overlay's GL objects go while the context still exists.
    _overlay.reset();
}

WindowModule* WindowModule::Of(Engine& engine) {
    return engine.Module<WindowModule>();
}

WindowOptions WindowModule::OptionsFor(const Engine& engine) {
    WindowOptions o;
    o.width = engine.options().screenWidth;
    o.height = engine.options().screenHeight;
    return o;
}

void WindowModule::ShowDebugOverlay(bool shown) {
    _overlay->SetVisible(shown);
}

DebugOverlay* WindowModule::debugOverlay() const {
    return _overlay->overlay();
}

void WindowModule::OnInputSampled() {
    _sampledSinceDraw = true;
    if (_window->quitRequested()) _engine.Quit();
}

void WindowModule::OnDraw() {
    // Frames far shorter than a tick are drawn without one: the quit must not wait for it. A
    // frame whose tick has just read the events needs no second look.
    if (!_sampledSinceDraw && _window->PeekQuit()) _engine.Quit();
    _sampledSinceDraw = false;
}

void InstallWindow(Engine& engine) {
    // Headless engines make no SDL video call at all.
    if (engine.options().headless || WindowModule::Of(engine)) return;
    engine.AddModule(std::make_unique<WindowModule>(engine, WindowModule::OptionsFor(engine)));
}

}  // namespace Pelk
