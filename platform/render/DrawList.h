#pragma once

#include <cstdint>
#include <vector>

#include "platform/fwd.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Matrix4x4.h"

namespace Pelk {

/// Everything one frame draws, prepared on the CPU without any GPU call: the GL backend only
/// uploads and issues it, and tests and benchmarks read it in headless engines. Pointers stay
/// valid until the frame's scene changes (the end of the frame).
struct DrawList {
    /// Where the frame is seen from.
    struct View {
        /// False when no camera is enabled: the frame is only cleared.
        bool hasCamera = false;
        /// World to camera space.
        Matrix4x4 view;
        /// Camera space to clip space.
        Matrix4x4 projection;
        /// World to clip space: projection × view.
        Matrix4x4 viewProjection;
        ///@{
        /// The camera's position and forward axis in the world.
        Vector3 position;
        Vector3 forward{0, 0, 1};
        ///@}
        /// The colour the frame starts from (the camera's background).
        Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
        ///@{
        /// The frame's size in pixels.
        int width = 1;
        int height = 1;
        ///@}
    };
    /// The frame's one light and its ambient light.
    struct Lighting {
        /// The direction the light travels (its object's forward axis).
        Vector3 direction{0.3f, -0.8f, 0.5f};
        /// Colour times intensity; black without a light.
        Color color = Color::black();
        ///@{
        /// Ambient light from above and from below, blended by each surface's normal.
        Color sky{0.7f, 0.7f, 0.7f, 1.0f};
        Color ground{0.4f, 0.4f, 0.4f, 1.0f};
        ///@}
        /// Whether the light casts shadows (a shadow pass is drawn).
        bool shadows = false;
        /// How dark shadows are, 0 (none) to 1 (black).
        float shadowStrength = 0.0f;
        /// World to the shadow map's clip space.
        Matrix4x4 shadowViewProjection;
    };
    /// One draw of a mesh: `count` placements from `instances[first]` on.
    struct MeshBatch {
        ///@{
        /// The mesh drawn and its material, owned by the scene's renderers.
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        ///@}
        ///@{
        /// The placements drawn: `instances[first]` and the `count - 1` after it.
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        ///@}
        /// Distance along the camera's forward axis (transparent batches draw farthest first).
        float depth = 0.0f;
    };
    /// A corner of unlit, blended geometry: lines, sprites and particles in the world, or the UI in
    /// screen pixels (z 0).
    struct Vertex {
        /// Its place: world space for world vertices, screen pixels for screen vertices.
        Vector3 position;
        /// Where the corner samples the batch's picture, 0 to 1.
        Vector2 uv;
        /// Its colour, which multiplies the picture's.
        Color color;
        /// 0 for pictures, 1 for text glyphs (their alpha is a distance field).
        float text = 0.0f;
    };
    /// One draw of blended triangles: vertices [first, first + count) of their list.
    struct TriangleBatch {
        /// nullptr: plain colour. For text, the glyph atlas page's picture.
        const Sprite* texture = nullptr;
        /// Adds light onto what is behind (sparks, flashes) instead of covering it.
        bool additive = false;
        ///@{
        /// The vertices drawn, three to a triangle.
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        ///@}
    };

    /// Where the frame is seen from.
    View view;
    /// How it is lit.
    Lighting lighting;

    /// The placements (object to world) of every mesh batch, batch by batch.
    std::vector<Matrix4x4> instances;
    /// Opaque surfaces, grouped by mesh and material.
    std::vector<MeshBatch> opaque;
    /// Back to front.
    std::vector<MeshBatch> transparent;
    /// The placements of the shadow casters, as `instances` are of the surfaces.
    std::vector<Matrix4x4> shadowInstances;
    /// Casters grouped by mesh alone: the shadow map needs no material.
    std::vector<MeshBatch> shadowCasters;

    ///@{
    /// Line bands, sprites and particles, in world space, drawn after the surfaces.
    std::vector<Vertex> worldVertices;
    std::vector<TriangleBatch> worldBatches;
    ///@}
    /// One-frame debug lines: pairs of points.
    std::vector<Vertex> debugLines;

    ///@{
    /// The UI and 3D labels, in screen pixels, drawn last.
    std::vector<Vertex> screenVertices;
    std::vector<TriangleBatch> screenBatches;
    ///@}

    /// Draw calls this list issues (shadow pass included).
    [[nodiscard]] int drawCalls() const {
        return static_cast<int>(opaque.size() + transparent.size() + shadowCasters.size() +
                                worldBatches.size() + screenBatches.size()) +
               (debugLines.empty() ? 0 : 1);
    }
    /// Mesh placements drawn (the shadow pass's not counted).
    [[nodiscard]] std::size_t meshInstances() const { return instances.size(); }

    /// Empties every list for the next frame, keeping their storage.
    void Clear();
};

}  // namespace Pelk
