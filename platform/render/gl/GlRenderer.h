#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Pelk {

struct DrawList;

/// Issues a DrawList with OpenGL 3.3 core (shaders kept to what OpenGL ES 3.0 also takes): the
/// shadow map, the lit and instanced surfaces, blended lines, sprites and particles, debug lines
/// and the UI. Keeps meshes and pictures on the GPU between frames, refreshing them when their
/// version changes. Needs a current GL context for its whole life.
class GlRenderer {
  public:
    /// Compiles the shaders; throws std::runtime_error with the driver's log when one fails.
    explicit GlRenderer(bool gles);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws the list into the window's framebuffer, `width` × `height` pixels.
    void Draw(const DrawList& list, int width, int height);
    /// Draws the list into an offscreen framebuffer, then copies it to the window's; returns the
    /// pixels as RGBA rows from the top.
    std::vector<std::uint8_t> DrawAndRead(const DrawList& list, int width, int height);
    /// Draw calls issued by the last Draw.
    [[nodiscard]] int drawCalls() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Pelk
