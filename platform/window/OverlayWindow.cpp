/*
 * Creates the debug overlay on the first show and keeps it through later hides; hiding before that
 * builds nothing.
 */
#include "platform/window/OverlayWindow.h"

#include "platform/debug/DebugOverlay.h"

namespace Pelk {

OverlayWindow::OverlayWindow(Engine& engine, const NativeWindow& window, bool gles)
    : _engine(engine), _window(window), _gles(gles) {}

bool OverlayWindow::visible() const {
    return _overlay && _overlay->visible();
}

void OverlayWindow::SetVisible(bool shown) {
    if (shown && !_overlay) _overlay = std::make_unique<DebugOverlay>(_engine);
    if (_overlay) _overlay->SetVisible(shown);
    // Forgets the presses taken, so none still held carries over into the next show.
    if (!shown) {
        _pointerTaken = false;
        _keysTaken.clear();
    }
}

}  // namespace Pelk
