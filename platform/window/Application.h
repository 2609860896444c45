#pragma once

#include <functional>

#include "platform/fwd.h"

namespace Pelk {

/// The running game as the device sees it. Game code registers here to hear when the window is
/// hidden (minimised, sent to the background, covered on a phone) and shown again, to pause, save
/// or mute. Works the same in headless engines, where only SetVisible reports changes.
struct Application {
    /// Called with false when the window is hidden, true when it is shown again.
    using VisibilityHandler = std::function<void(bool shown)>;

    /// Registers a handler of the current engine: called with false when the window is hidden and
    /// with true when it is shown again. Returns an id for RemoveVisibilityHandler.
    static int OnVisibilityChanged(VisibilityHandler handler);
    /// As above, tied to a component: the handler is dropped once the component is destroyed, so
    /// it never runs on freed memory.
    static int OnVisibilityChanged(Component& owner, VisibilityHandler handler);
    /// Drops the handler of this id (nothing for an id already dropped).
    static void RemoveVisibilityHandler(int id);
    /// Whether the window is shown (true until it is first hidden).
    [[nodiscard]] static bool isVisible();
    /// Reports the window hidden (false) or shown (true); handlers run, in the order registered,
    /// only when this changes the state. The window calls it; tests call it to act out a phone
    /// going to the background.
    static void SetVisible(bool shown);
};

}  // namespace Pelk
