#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/fwd.h"

namespace Pelk {

struct NativeEvent;
struct NativeWindow;

/// The debug overlay in a windowed run: F1 shows and hides it; while shown it hears the window's
/// device events first (keeping from the game the presses it takes) and draws over the game's
/// frame. The overlay and its SDL and OpenGL backends come up the first time it is shown, so a
/// run that never opens it pays nothing beyond one key test per event.
class OverlayWindow {
  public:
    /// The window's context must be current whenever this draws or goes.
    OverlayWindow(Engine& engine, const NativeWindow& window, bool gles);
    ~OverlayWindow();
    OverlayWindow(const OverlayWindow&) = delete;
    OverlayWindow& operator=(const OverlayWindow&) = delete;

    /// Whether the overlay is shown.
    [[nodiscard]] bool visible() const;
    /// Shows or hides the overlay (what F1 does); the first show brings it up.
    void SetVisible(bool shown);
    /// The overlay, or nullptr until first shown.
    [[nodiscard]] DebugOverlay* overlay() const { return _overlay.get(); }

    /// Sees one device event before the game; true when the overlay took it: F1, and presses
    /// (with their releases) that land on the overlay or go to one of its text fields.
    bool TakeEvent(const NativeEvent& event);
    /// Builds and draws the overlay over the frame in the window's framebuffer, when shown.
    void Draw(int drawCalls);
    /// The window's framebuffer as RGBA rows from the top (a screenshot with the overlay on it).
    [[nodiscard]] static std::vector<std::uint8_t> ReadPixels(int width, int height);

  private:
    void StartBackends();

    Engine& _engine;
    const NativeWindow& _window;
    bool _gles;
    std::unique_ptr<DebugOverlay> _overlay;
    bool _backends = false;
    // Presses the overlay took, so their releases are kept from the game too.
    bool _pointerTaken = false;
    std::unordered_set<int> _keysTaken;
};

}  // namespace Pelk
