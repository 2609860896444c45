#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fwd.h"

namespace Pelk {

/// What a frame's plain DrawList is drawn with on one device: OpenGL in gl/ today, a browser's
/// WebGL or a phone's API as one more folder. The render module builds the list and asks the
/// backend to draw it; nothing of the device's API reaches past this contract. A backend lives
/// inside its window's drawing context and goes before it.
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;

    /// Draws the list into the window's framebuffer, `width` × `height` pixels.
    virtual void Draw(const DrawList& list, int width, int height) = 0;
    /// Draws the list offscreen and into the window; returns the frame as RGBA rows from the top.
    virtual std::vector<std::uint8_t> DrawAndRead(const DrawList& list, int width, int height) = 0;
    /// Draw calls issued by the last Draw or DrawAndRead.
    [[nodiscard]] virtual int drawCalls() const = 0;
};

/// The backend for the window's drawing context; throws std::runtime_error saying why it cannot.
[[nodiscard]] std::unique_ptr<RenderBackend> CreateRenderBackend(const Window& window);

}  // namespace Pelk
