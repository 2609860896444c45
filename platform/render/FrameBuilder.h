#pragma once

#include <memory>
#include <vector>

#include "platform/core/TickPose.h"
#include "platform/fwd.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/TextureAtlas.h"

namespace Pelk {

/// Turns the scene and the UI into a DrawList: walks the active scene and the objects that
/// survive loads, groups mesh renderers by mesh and material into instanced batches, fits the
/// shadow map to the casters, builds line bands, sprite and particle quads, and turns the laid-out
/// widgets into textured triangles from the atlas. No GPU call: headless engines and benchmarks
/// use it as the window does.
///
/// A frame shown between two game ticks (a display faster or slower than the ticks) places the
/// camera, every renderer and every label between the pose its transform had when the newest tick
/// started and its pose now, by the engine's tickFraction; TakeTickPoses keeps those start poses.
class FrameBuilder {
  public:
    /// A builder of `engine`'s frames; the engine outlives it.
    explicit FrameBuilder(Engine& engine);
    ~FrameBuilder();
    FrameBuilder(const FrameBuilder&) = delete;
    FrameBuilder& operator=(const FrameBuilder&) = delete;

    /// Prepares this frame's list from the scene as it stands now.
    const DrawList& Build();
    /// Keeps the pose of everything drawn as the tick starts (the render module does it at the start
    /// of every tick).
    void TakeTickPoses();
    /// The list the last Build made, valid until the next.
    [[nodiscard]] const DrawList& drawList() const { return _list; }
    /// The atlas that pictures and glyphs are packed into for drawing.
    TextureAtlas& atlas() { return _atlas; }

  private:
    struct MeshItem {
        const Mesh* mesh;
        const Material* material;
        Matrix4x4 model;
        float depth;
        bool castShadows;
    };
    struct BlendItem {
        float depth;
        int kind;
        const void* source;
        std::uint32_t found;  // the walk's order, which equal depths keep
    };

    void SetView(const Camera* camera, const Pose& pose);
    void Walk(const SceneObject& obj);
    void Take(const SceneObject& obj);
    [[nodiscard]] Pose Drawn(const TickPose& start, const Transform& t) const {
        return start.Between(t, _moment);
    }
    void BatchMeshes();
    void FitShadows();
    void BuildBlended();
    void BuildDebugLines();
    void BuildScreen(const UiDrawList& ui);
    void Emit(std::vector<DrawList::Vertex>& verts, std::vector<DrawList::TriangleBatch>& batches,
              const Sprite* texture, bool additive, std::size_t firstVertex);

    Engine& _engine;
    DrawList _list;
    TextureAtlas _atlas;
    std::unique_ptr<GlyphAtlas> _glyphs;
    std::shared_ptr<Sprite> _softDot;
    bool _lightFound = false;
    TickMoment _moment;
    float _shadowDistance = 60.0f;
    std::vector<MeshItem> _opaque;
    std::vector<MeshItem> _transparent;
    std::vector<BlendItem> _blended;
    std::vector<std::uint32_t> _order;
    // A line's points, lengths along it and half widths, kept between frames for their storage.
    std::vector<Vector3> _linePoints;
    std::vector<float> _lineAlong;
    std::vector<Vector3> _lineSides;
};

}  // namespace Pelk
