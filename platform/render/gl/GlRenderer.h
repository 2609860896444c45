#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace Pelk {

/// Issues a DrawList with OpenGL 3.3 core (shaders kept to what OpenGL ES 3.0 also takes): the
/// shadow map, the lit and instanced surfaces, blended lines, sprites and particles, debug lines
/// and the UI. Keeps meshes and pictures on the GPU between frames, refreshing them when their
/// version changes. Needs a current GL context for its whole life.
class GlRenderer final : public RenderBackend {
  public:
    /// Compiles the shaders; throws std::runtime_error with the driver's log when one fails.
    explicit GlRenderer(bool gles);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void Draw(const DrawList& list, int width, int height) override;
    /// Draws into an offscreen framebuffer, then copies it to the window's.
    std::vector<std::uint8_t> DrawAndRead(const DrawList& list, int width, int height) override;
    [[nodiscard]] int drawCalls() const override;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Pelk
