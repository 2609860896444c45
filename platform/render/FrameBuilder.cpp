/*
 * Turns the scenes and the UI into one frame's DrawList in CPU memory. Build clears the list,
 * fixes the view, then walks the object trees into opaque, transparent and blended items, which
 * later steps sort into batches and vertex ranges. The order matters: depths need the view,
 * batching needs the light found by the walk, and the shadow fit needs the batched casters.
 * TakeTickPoses is a separate pass recording the poses that Build hands to Drawn beside the
 * current transforms. World and screen quads share one texture atlas, so neighbours on the same
 * page can merge into one draw.
 */
#include "platform/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiModule.h"

namespace Pelk {

namespace {

// Tells BuildBlended which renderer type to cast an item's source back to. Walk sets kind and
// source together, and they must agree; whatever is neither kSprite nor kLine is treated as a
// particle burst.
enum BlendKind { kSprite, kLine, kParticles };

// Makes a white 32 by 32 RGBA picture whose alpha alone carries the shape: full towards the
// middle, zero from the inscribed circle outwards. Being white, it takes on the colour of the
// particle's vertices.
std::shared_ptr<Sprite> MakeSoftDot() {
    const int n = 32;
    auto s = std::make_shared<Sprite>();
    s->name = s->path = "soft dot";
    s->width = s->height = n;
    s->pixels.resize(static_cast<std::size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples at pixel centres, mapped to -1..1: x = 0 gives -0.96875 and x = 31 gives
            // 0.96875, so the dot is symmetric. In the corners d exceeds 1 and the clamp below
            // makes them fully transparent.
            float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = Mathf::Clamp01(1.0f - d);
            // Smoothstep: the slope is zero at both ends, so neither the centre nor the rim shows
            // an edge. For example 0.25 becomes 0.15625, while 0.5 stays 0.5.
            a = a * a * (3.0f - 2.0f * a);
            std::uint8_t* p = &s->pixels[(static_cast<std::size_t>(y) * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Adding 0.5 rounds to nearest instead of down. With a at most 1 the sum is at most
            // 255.5, which still truncates to 255.
            p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    return s;
}

// Returns the length of the longest of the three axis columns (elements 0-2, 4-6 and 8-10). For a
// matrix built from translation, rotation and scale this is the largest scale factor, which
// FitShadows uses to grow a bounding radius.
float MaxScale(const Matrix4x4& m) {
    auto len = [&](int c) {
        return std::sqrt(m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] +
                         m.m[c * 4 + 2] * m.m[c * 4 + 2]);
    };
    return std::max({len(0), len(1), len(2)});
}

// Matrices are stored column by column, so the object's origin in the world sits in elements 12 to
// 14.
Vector3 Translation(const Matrix4x4& m) {
    return {m.m[12], m.m[13], m.m[14]};
}

}  // namespace

// The view and lighting go back to their defaults too, so a frame without a camera or a light
// inherits nothing from the one before.
void DrawList::Clear() {
    view = View{};
    lighting = Lighting{};
    instances.clear();
    opaque.clear();
    transparent.clear();
    shadowInstances.clear();
    shadowCasters.clear();
    worldVertices.clear();
    worldBatches.clear();
    debugLines.clear();
    screenVertices.clear();
    screenBatches.clear();
}

FrameBuilder::FrameBuilder(Engine& engine)
    : _engine(engine),
      _glyphs(std::make_unique<GlyphAtlas>(_atlas, FontMetrics::Default())),
      _softDot(MakeSoftDot()) {}

FrameBuilder::~FrameBuilder() = default;

// Returns a reference to the builder's own list, which the next call clears and refills. The
// working lists are members as well, so their storage is reused from frame to frame.
const DrawList& FrameBuilder::Build() {
    // Has to come before anything asks for a region: batches keep page pointers and vertices keep
    // uv coordinates taken from the atlas, so a reset halfway through a frame would leave earlier
    // ones pointing at the wrong content.
    _atlas.ResetIfFull();
    _list.Clear();
    _opaque.clear();
    _transparent.clear();
    _blended.clear();
    _lightFound = false;
    // Set ahead of the passes below, since BuildBlended reads the fraction to place particles
    // between ticks. The last value turns a speed into a distance per tick.
    _moment = {_engine.frameCount(), _engine.tickFraction(),
               TickPose::kJumpSpeed * _engine.settings().tickTimestep};

    Camera* camera = Camera::main();
    Pose cameraPose;
    if (camera) {
        cameraPose = Drawn(camera->tickStart, camera->transform());
        // Drops the camera object's scale, so that it cannot stretch the world through the view
        // matrix made from this pose.
        cameraPose.scale = Vector3::one();
    }
    // Runs without a camera too, because the UI needs the frame's size. It must precede Walk,
    // which measures depths from the position and forward axis stored here.
    SetView(camera, cameraPose);
    if (camera) {
        // The active scene goes first, so its light wins over one in the persistent scene, and at
        // equal depth its blended items are drawn first.
        for (Scene* s : {&_engine.activeScene(), &_engine.persistentScene()})
            for (auto& root : s->roots()) Walk(*root);
        if (!_lightFound) {
            // Without a light, surfaces show their own colours.
            _list.lighting.sky = _list.lighting.ground = Color::white();
        }
        // BatchMeshes picks the shadow casters and FitShadows wraps its box around them, so these
        // two cannot swap.
        BatchMeshes();
        FitShadows();
        BuildBlended();
        BuildDebugLines();
    }

    // The UI gets the same pose the view matrix was made from, not the camera's raw transform, so
    // that what it projects from the world lines up with the drawn surfaces. Without a camera it
    // gets nullptr and the screen part is still built.
    CameraView cv;
    if (camera) {
        cv.position = cameraPose.position;
        cv.rotation = cameraPose.rotation;
        cv.fieldOfView = camera->fieldOfView;
        cv.nearClip = camera->nearClipPlane;
    }
    cv.screenWidth = _list.view.width;
    cv.screenHeight = _list.view.height;
    BuildScreen(UiModule::Of(_engine).BuildDrawList(camera ? &cv : nullptr));
    return _list;
}

// Hands the camera's and renderers' transforms, as they stand at the call, to their tickStart
// records, stamped with the frame count. For those to describe the start of a tick, the call has
// to come before the tick moves objects.
void FrameBuilder::TakeTickPoses() {
    const std::int64_t tick = _engine.frameCount();
    if (Camera* camera = Camera::main()) camera->tickStart.Take(camera->transform(), tick);
    for (Scene* s : {&_engine.activeScene(), &_engine.persistentScene()})
        for (auto& root : s->roots()) Take(*root);
}

// Visits the same objects as Walk, but does not ask whether a component is enabled, so a renderer
// switched on later in the tick already has its pose taken. An inactive or dying object cuts off
// its whole subtree.
void FrameBuilder::Take(const SceneObject& obj) {
    if (!obj.activeInHierarchy() || obj.destroyPending()) return;
    // Looked up on the first call only. Comparing these pointers is an exact type match, which is
    // what permits the static_casts below.
    static const ComponentType* meshType = &ComponentType::Register<MeshRenderer>();
    static const ComponentType* skinnedType = &ComponentType::Register<SkinnedMeshRenderer>();
    static const ComponentType* spriteType = &ComponentType::Register<SpriteRenderer>();
    const std::int64_t tick = _engine.frameCount();
    for (auto& c : obj.components()) {
        const ComponentType* t = &c->componentType();
        if (t == meshType || t == spriteType) {
            auto* r = static_cast<Renderer*>(c.get());
            r->tickStart.Take(obj.transform(), tick);
        } else if (t == skinnedType) {
            // A skinned mesh is placed by the transform it follows, not by its own object's. Walk
            // reads followed() as well, and the two must stay in step.
            auto* sr = static_cast<SkinnedMeshRenderer*>(c.get());
            sr->tickStart.Take(sr->followed(), tick);
        }
    }
    for (auto& child : obj.children()) Take(*child);
}

// The size is held to at least 1 by 1, so a window reporting 0 cannot cause a division by zero
// later. Without a camera the remaining fields keep the defaults from Clear, hasCamera = false
// among them.
void FrameBuilder::SetView(const Camera* camera, const Pose& pose) {
    DrawList::View& v = _list.view;
    v.width = std::max(1, _engine.screenWidth());
    v.height = std::max(1, _engine.screenHeight());
    if (!camera) return;
    v.hasCamera = true;
    v.view = Camera::WorldToCameraMatrix(pose);
    v.projection = camera->projectionMatrix();
    v.viewProjection = v.projection * v.view;
    v.position = pose.position;
    v.forward = pose.rotation * Vector3::forward();
    v.clearColor = camera->backgroundColor;
}

// Sorts an object's enabled components into the opaque, transparent and blended lists or the
// lighting, then descends into its children. Parents come before children, and this order decides
// which light is used and how ties in blended depth are settled.
void FrameBuilder::Walk(const SceneObject& obj) {
    if (!obj.activeInHierarchy() || obj.destroyPending()) return;
    static const ComponentType* meshType = &ComponentType::Register<MeshRenderer>();
    static const ComponentType* skinnedType = &ComponentType::Register<SkinnedMeshRenderer>();
    static const ComponentType* spriteType = &ComponentType::Register<SpriteRenderer>();
    static const ComponentType* lineType = &ComponentType::Register<LineRenderer>();
    static const ComponentType* particleType = &ComponentType::Register<ParticleBurst>();
    static const ComponentType* lightType = &ComponentType::Register<Light>();
    const Vector3 camPos = _list.view.position;
    const Vector3 camFwd = _list.view.forward;

    for (auto& c : obj.components()) {
        if (!c->enabled() || c->destroyPending()) continue;
        const ComponentType* t = &c->componentType();
        if (t == meshType || t == skinnedType) {
            const Mesh* mesh;
            const Renderer* r;
            Matrix4x4 model;
            if (t == meshType) {
                auto* mr = static_cast<const MeshRenderer*>(c.get());
                mesh = mr->drawnMesh();
                r = mr;
                if (mesh) {
                    const Pose p = Drawn(mr->tickStart, obj.transform());
                    model = Matrix4x4::TRS(p.position, p.rotation, p.scale);
                }
            } else {
                auto* sr = static_cast<const SkinnedMeshRenderer*>(c.get());
                mesh = sr->drawnMesh();
                r = sr;
                if (mesh) model = sr->localToWorld(Drawn(sr->tickStart, sr->followed()));
            }
            // A null mesh has left the model matrix unset above, so this check must stay ahead of
            // its use. A mesh without triangles would only cost an empty draw.
            if (!mesh || mesh->triangles().empty()) continue;
            const Material& mat = r->drawnMaterial();
            // Depth is measured along the view axis, to the object's origin. With the camera at
            // the origin facing +z, an object at (3, 0, 4) has depth 4, not 5. Objects behind the
            // camera get a negative depth and are kept.
            float depth = Vector3::Dot(Translation(model) - camPos, camFwd);
            MeshItem item{mesh, &mat, model, depth, r->castShadows};
            (mat.transparent() ? _transparent : _opaque).push_back(item);
        } else if (t == spriteType) {
            auto* sr = static_cast<const SpriteRenderer*>(c.get());
            // The last field is the list's size before the push, so items are numbered 0, 1, 2 in
            // the order found. The sort uses it to break ties.
            if (sr->sprite)
                _blended.push_back(
                    {Vector3::Dot(Drawn(sr->tickStart, obj.transform()).position - camPos, camFwd), kSprite,
                     sr, static_cast<std::uint32_t>(_blended.size())});
        } else if (t == lineType) {
            auto* lr = static_cast<const LineRenderer*>(c.get());
            if (lr->positionCount() >= 2) {
                // One point stands for the whole line when sorting: index 2 of 5 points, or index
                // 1 of 2, which is the far end. Local points are moved to world space first, to be
                // comparable with the camera's position.
                Vector3 mid = lr->GetPosition(lr->positionCount() / 2);
                if (!lr->useWorldSpace) mid = obj.transform().TransformPoint(mid);
                _blended.push_back({Vector3::Dot(mid - camPos, camFwd), kLine, lr,
                                    static_cast<std::uint32_t>(_blended.size())});
            }
        } else if (t == particleType) {
            auto* pb = static_cast<const ParticleBurst*>(c.get());
            // The first particle stands for the whole burst's depth. Indexing it needs a playing
            // burst to hold at least one particle.
            if (pb->isPlaying())
                _blended.push_back({Vector3::Dot(pb->particles()[0].position - camPos, camFwd), kParticles,
                                    pb, static_cast<std::uint32_t>(_blended.size())});
        } else if (t == lightType && !_lightFound) {
            // The first enabled light met by the walk lights the frame; the flag makes later ones
            // ignored.
            auto* l = static_cast<const Light*>(c.get());
            _lightFound = true;
            DrawList::Lighting& L = _list.lighting;
            L.direction = obj.transform().forward();
            L.color = l->color * l->intensity;
            L.color.a = 1.0f;
            L.sky = l->ambientSky;
            L.ground = l->ambientGround;
            L.shadows = l->shadows;
            L.shadowStrength = Mathf::Clamp01(l->shadowStrength);
            // Stays in the builder because it only chooses casters. Without a light it may hold an
            // older frame's value, but then shadows are off and BatchMeshes returns before reading
            // it.
            _shadowDistance = l->shadowDistance;
        }
    }
    for (auto& child : obj.children()) Walk(*child);
}

// Opaque and transparent placements share one instances vector, opaque first, and a batch's first
// is the vector's size when the batch opens. Three placements of one pair and two of another give
// batches (first 0, count 3) and (first 3, count 2).
void FrameBuilder::BatchMeshes() {
    // Opaque: one instanced draw per (material, mesh).
    _order.resize(_opaque.size());
    // Sorts indices instead of the items, which each carry a whole matrix. It also leaves _opaque
    // in place for the second grouping, by mesh, further down.
    for (std::uint32_t i = 0; i < _order.size(); ++i) _order[i] = i;
    std::sort(_order.begin(), _order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const MeshItem &x = _opaque[a], &y = _opaque[b];
        // Address order means nothing in itself; it just brings equal pairs together. The loop
        // below relies on that, as it compares an item with the last batch alone.
        return x.material != y.material ? x.material < y.material : x.mesh < y.mesh;
    });
    for (std::uint32_t i : _order) {
        const MeshItem& it = _opaque[i];
        if (_list.opaque.empty() || _list.opaque.back().mesh != it.mesh ||
            _list.opaque.back().material != it.material)
            _list.opaque.push_back(
                {it.mesh, it.material, static_cast<std::uint32_t>(_list.instances.size()), 0, 0});
        _list.instances.push_back(it.model);
        ++_list.opaque.back().count;
    }
    // Transparent: one draw each, farthest first.
    std::sort(_transparent.begin(), _transparent.end(),
              [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });
    // Neighbours with the same mesh and material are not merged here, so each draw keeps its own
    // depth. After five opaque placements the first transparent batch gets first 5, count 1.
    for (const MeshItem& it : _transparent) {
        _list.transparent.push_back(
            {it.mesh, it.material, static_cast<std::uint32_t>(_list.instances.size()), 1, it.depth});
        _list.instances.push_back(it.model);
    }
    // Returning here leaves the caster lists empty. Transparent surfaces cast no shadow, since the
    // code below looks at _opaque alone.
    if (!_list.lighting.shadows) return;
    // Shadow casters near the camera, grouped by mesh.
    _order.clear();
    // The absolute value keeps casters behind the camera, whose shadows may still fall into view.
    // At a distance of 50, depth -30 stays and 60 is dropped. The test is along the view axis, so
    // objects far to the side pass.
    for (std::uint32_t i = 0; i < _opaque.size(); ++i)
        if (_opaque[i].castShadows && std::fabs(_opaque[i].depth) <= _shadowDistance) _order.push_back(i);
    std::sort(_order.begin(), _order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return _opaque[a].mesh < _opaque[b].mesh; });
    for (std::uint32_t i : _order) {
        const MeshItem& it = _opaque[i];
        // One mesh with two materials makes two opaque batches but a single caster batch, which is
        // why the placements are copied into a list of their own.
        if (_list.shadowCasters.empty() || _list.shadowCasters.back().mesh != it.mesh)
            _list.shadowCasters.push_back(
                {it.mesh, nullptr, static_cast<std::uint32_t>(_list.shadowInstances.size()), 0, 0});
        _list.shadowInstances.push_back(it.model);
        ++_list.shadowCasters.back().count;
    }
}

// Finds the box, in the light's own axes, that encloses a sphere around every caster, and turns it
// into an orthographic projection. It reads the batches and placements BatchMeshes has just
// written.
void FrameBuilder::FitShadows() {
    DrawList::Lighting& L = _list.lighting;
    // With nothing to cast, the flag is turned off as well, so it never announces a shadow pass
    // that has no batches or matrix.
    if (!L.shadows || _list.shadowCasters.empty()) {
        L.shadows = false;
        _list.shadowCasters.clear();
        _list.shadowInstances.clear();
        return;
    }
    // A direction of zero length cannot be aimed along, so the light then shines straight down.
    Vector3 dir = L.direction.normalized();
    if (dir == Vector3::zero()) dir = Vector3::down();
    // LookRotation needs an up hint that is not parallel to the direction. Above 0.99 the light is
    // within about 8 degrees of vertical, so forward takes the place of up.
    Vector3 upHint = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
    // The light's view is a pure rotation about the world's origin. The box's bounds below supply
    // the position.
    Matrix4x4 lightView =
        Matrix4x4::TRS(Vector3::zero(), Quaternion::LookRotation(dir, upHint), Vector3::one())
            .InverseAffine();
    // Starts inside out, so the first caster sets both corners.
    Vector3 lo{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    Vector3 hi = lo * -1.0f;
    for (const DrawList::MeshBatch& b : _list.shadowCasters) {
        // A sphere needs no recalculation for rotation, unlike a box's corners. A mesh spanning -1
        // to 1 on each axis has a diagonal of 3.46 and so a radius of 1.73; a placement scaled by
        // 2 makes it 3.46.
        Vector3 center = (b.mesh->boundsMin() + b.mesh->boundsMax()) * 0.5f;
        float radius = (b.mesh->boundsMax() - b.mesh->boundsMin()).magnitude() * 0.5f;
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
            const Matrix4x4& m = _list.shadowInstances[i];
            Vector3 c = lightView.MultiplyPoint3x4(m.MultiplyPoint3x4(center));
            float r = radius * MaxScale(m);
            lo = Vector3::Min(lo, c - Vector3{r, r, r});
            hi = Vector3::Max(hi, c + Vector3{r, r, r});
        }
    }
    // Keeps casters off the map's edge, and keeps the box from having zero width when the bounds
    // collapse to a point.
    const float margin = 0.5f;
    // Surfaces that receive the shadows lie beyond the casters along the light.
    Matrix4x4 proj = Matrix4x4::Orthographic(lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin,
                                             lo.z - margin, hi.z + 200.0f);
    L.shadowViewProjection = proj * lightView;
}

// Turns the vertices from firstVertex to the end of the list into a draw. If the last batch has
// the same texture and blending and ends where these begin, it grows instead: (first 0, count 6)
// plus six more becomes (0, 12). Looking no further back than the last batch preserves the drawing
// order. No new vertices means no batch.
void FrameBuilder::Emit(std::vector<DrawList::Vertex>& verts, std::vector<DrawList::TriangleBatch>& batches,
                        const Sprite* texture, bool additive, std::size_t firstVertex) {
    auto first = static_cast<std::uint32_t>(firstVertex);
    auto count = static_cast<std::uint32_t>(verts.size() - firstVertex);
    if (count == 0) return;
    if (!batches.empty()) {
        DrawList::TriangleBatch& last = batches.back();
        if (last.texture == texture && last.additive == additive && last.first + last.count == first) {
            last.count += count;
            return;
        }
    }
    batches.push_back({texture, additive, first, count});
}

// Sprites, lines and bursts go through one depth-sorted list because blending depends on order
// across kinds. Items that follow one another on the same atlas page with the same blending end up
// in one draw.
void FrameBuilder::BuildBlended() {
    // Farthest first; equal depths in the walk's order (std::stable_sort would ask the heap for a
    // buffer every frame).
    std::sort(_blended.begin(), _blended.end(), [](const BlendItem& a, const BlendItem& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.found < b.found;
    });
    auto& out = _list.worldVertices;
    const Vector3 cam = _list.view.position;
    // The camera's axes in the world, for quads that face it.
    Matrix4x4 camToWorld = _list.view.view.InverseAffine();
    Vector3 camRight = camToWorld.MultiplyVector(Vector3::right()).normalized();
    Vector3 camUp = camToWorld.MultiplyVector(Vector3::up()).normalized();
    // Writes triangles a-b-c and a-c-d, six vertices in all, because batches have no index list
    // and shared corners must be repeated.
    auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector2 ua, Vector2 ub, Vector2 uc,
                    Vector2 ud, Color ca, Color cb) {
        // a-b on one end, d-c on the other: colour ca at a and b, cb at c and d.
        out.push_back({a, ua, ca});
        out.push_back({b, ub, ca});
        out.push_back({c, uc, cb});
        out.push_back({a, ua, ca});
        out.push_back({c, uc, cb});
        out.push_back({d, ud, cb});
    };

    for (const BlendItem& item : _blended) {
        std::size_t start = out.size();
        if (item.kind == kSprite) {
            auto* sr = static_cast<const SpriteRenderer*>(item.source);
            // Walk queues a sprite renderer only if its sprite is set, and the dereference here
            // depends on that still holding.
            const Sprite& s = *sr->sprite.Get();
            TextureAtlas::Region region = _atlas.Picture(s);
            const Sprite* tex = region.page;
            // A picture without an atlas page is drawn from its own texture, which ends the
            // current batch. The region then covers the whole picture with v running downwards,
            // from 1 at the quad's bottom to 0 at its top.
            if (!tex) {
                tex = &s;
                region.uvMin = {0, 1};
                region.uvMax = {1, 0};
            }
            Vector2 half = sr->size() * 0.5f;
            const Pose p = Drawn(sr->tickStart, sr->transform());
            Matrix4x4 m = Matrix4x4::TRS(p.position, p.rotation, p.scale);
            // Flipping exchanges the texture coordinates and leaves the corners alone: with flipX
            // the left edge samples u = 1 and the right edge u = 0. The triangles' winding is
            // therefore unchanged.
            float x0 = sr->flipX ? 1.0f : 0.0f, x1 = 1.0f - x0;
            float y0 = sr->flipY ? 1.0f : 0.0f, y1 = 1.0f - y0;
            Color col = sr->color * sr->drawnMaterial().color;
            quad(m.MultiplyPoint3x4({-half.x, -half.y, 0}), m.MultiplyPoint3x4({-half.x, half.y, 0}),
                 m.MultiplyPoint3x4({half.x, half.y, 0}), m.MultiplyPoint3x4({half.x, -half.y, 0}),
                 region.Map({x0, y0}), region.Map({x0, y1}), region.Map({x1, y1}), region.Map({x1, y0}), col,
                 col);
            Emit(out, _list.worldBatches, tex, false, start);
        } else if (item.kind == kLine) {
            auto* lr = static_cast<const LineRenderer*>(item.source);
            std::vector<Vector3>& pts = _linePoints;
            // Works on a copy, as the points may be transformed and a closing point added. The
            // buffer is a member, so its storage carries over to later lines.
            pts.assign(lr->positions().begin(), lr->positions().end());
            if (!lr->useWorldSpace)
                for (Vector3& p : pts) p = lr->transform().TransformPoint(p);
            // Repeating the first point closes the loop with an ordinary segment: 3 points become
            // 4, giving 3 segments. Walk's minimum of two positions means there is a front() to
            // copy.
            if (lr->loop) pts.push_back(pts.front());
            std::size_t n = pts.size();
            std::vector<float>& along = _lineAlong;
            along.assign(n, 0.0f);
            // Running length up to each point, so width and colour change evenly with distance and
            // not per point. Points at 0, 1 and 4 give fractions 0, 0.25 and 1; a width going from
            // 1 to 2 is then 1.25 at the middle one.
            for (std::size_t i = 1; i < n; ++i)
                along[i] = along[i - 1] + Vector3::Distance(pts[i - 1], pts[i]);
            // If all points coincide the length is 0, and 1 replaces it to avoid dividing by zero.
            float total = along.back() > 0.0f ? along.back() : 1.0f;
            Color tint = lr->drawnMaterial().color;
            std::vector<Vector3>& side = _lineSides;
            side.assign(n, Vector3::zero());
            Vector3 lastSide = Vector3::up();
            for (std::size_t i = 0; i < n; ++i) {
                // The direction at a point runs from its previous to its next neighbour, or along
                // the one segment at an end. Both segments meeting there use the same side offset,
                // so the band has no gap at a bend.
                Vector3 tangent = (pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1]).normalized();
                Vector3 s = Vector3::Cross(tangent, (cam - pts[i]).normalized()).normalized();
                // The cross product vanishes where the line points straight at the camera or
                // neighbouring points coincide. Reusing the previous side keeps the band from
                // pinching to nothing there.
                if (s == Vector3::zero()) s = lastSide;
                lastSide = s;
                float w = Mathf::LerpUnclamped(lr->startWidth, lr->endWidth, along[i] / total);
                side[i] = s * (w * 0.5f);
            }
            TextureAtlas::Region white = _atlas.White();
            // All corners sample one white spot, so the vertex colours alone show, and the band
            // can still share a draw with pictures on that page.
            Vector2 uv = white.uvMin;
            for (std::size_t i = 0; i + 1 < n; ++i) {
                Color ca = Color::LerpUnclamped(lr->startColor, lr->endColor, along[i] / total) * tint;
                Color cb = Color::LerpUnclamped(lr->startColor, lr->endColor, along[i + 1] / total) * tint;
                quad(pts[i] - side[i], pts[i] + side[i], pts[i + 1] + side[i + 1], pts[i + 1] - side[i + 1],
                     uv, uv, uv, uv, ca, cb);
            }
            Emit(out, _list.worldBatches, white.page, false, start);
        } else {
            auto* pb = static_cast<const ParticleBurst*>(item.source);
            TextureAtlas::Region dot = _atlas.Picture(*_softDot);
            // A particle moves by its velocity times the tick each tick, its velocity updated
            // first, so where it was when the tick started is that step back along it; one not
            // stepped yet (age 0) is drawn where it was made.
            const float back = (1.0f - _moment.fraction) * _engine.deltaTime();
            // With a tick of 0.02 and a fraction of 0.25, back is 0.015, so a particle moving at 4
            // is drawn 0.06 behind its position. At fraction 1 it is drawn exactly there.
            for (const ParticleBurst::Particle& p : pb->particles()) {
                float h = pb->SizeOf(p) * 0.5f;
                Color c = pb->ColorOf(p);
                Vector3 r = camRight * h, u = camUp * h;
                const Vector3 at = p.age > 0.0f ? p.position - p.velocity * back : p.position;
                quad(at - r - u, at - r + u, at + r + u, at + r - u, dot.Map({0, 0}), dot.Map({0, 1}),
                     dot.Map({1, 1}), dot.Map({1, 0}), c, c);
            }
            Emit(out, _list.worldBatches, dot.page, pb->additive(), start);
        }
    }
}

// Each line's two ends must stay next to each other, as nothing but their place in the list says
// which points belong together.
void FrameBuilder::BuildDebugLines() {
    for (const Log::DebugLine& l : _engine.log().debugLines()) {
        _list.debugLines.push_back({l.from, {}, l.color});
        _list.debugLines.push_back({l.to, {}, l.color});
    }
}

// Keeps the UI's own item order, so later items cover earlier ones. Image items bring finished
// vertices, while text items are built here from their glyphs.
void FrameBuilder::BuildScreen(const UiDrawList& ui) {
    auto& out = _list.screenVertices;
    for (const UiDrawItem& item : ui.items) {
        std::size_t start = out.size();
        if (item.kind == UiDrawItem::Kind::Image) {
            TextureAtlas::Region region;
            const Sprite* tex = nullptr;
            if (item.sprite) {
                region = _atlas.Picture(*item.sprite);
                tex = region.page;
                if (!tex) {
                    tex = item.sprite;
                    region.uvMin = {0, 1};
                    region.uvMax = {1, 0};
                }
            } else {
                region = _atlas.White();
                tex = region.page;
            }
            // Cuts the range at the end of the vertex list: an item starting at 10 with 6 vertices
            // in a list of 12 yields 2. If it starts past the end, the loop does nothing and Emit
            // adds no batch.
            std::uint32_t end = std::min<std::uint32_t>(item.firstVertex + item.vertexCount,
                                                        static_cast<std::uint32_t>(ui.vertices.size()));
            for (std::uint32_t i = item.firstVertex; i < end; ++i) {
                const UiVertex& v = ui.vertices[i];
                out.push_back({{v.position.x, v.position.y, 0.0f}, region.Map(v.uv), v.color, 0.0f});
            }
            Emit(out, _list.screenBatches, tex, false, start);
        } else {
            if (item.kind == UiDrawItem::Kind::Label && item.backing.a > 0.0f) {
                // The plate: a padded box behind the text block, from the atlas's white texel.
                const TextureAtlas::Region white = _atlas.White();
                const Rect& r = item.screenRect;
                // Padding follows the block's height, so it scales with the text: a height of 50
                // gives 11 pixels left and right and 2 above and below.
                const float padX = 0.22f * r.height, padY = 0.04f * r.height;
                const float x0 = r.x - padX, x1 = r.xMax() + padX, y0 = r.y - padY, y1 = r.yMax() + padY;
                const Vector2 uv = white.Map({0.5f, 0.5f});
                const Color c = item.backing;
                DrawList::Vertex v00{{x0, y0, 0}, {uv.x, uv.y}, c, 0.0f};
                DrawList::Vertex v01{{x0, y1, 0}, {uv.x, uv.y}, c, 0.0f};
                DrawList::Vertex v11{{x1, y1, 0}, {uv.x, uv.y}, c, 0.0f};
                DrawList::Vertex v10{{x1, y0, 0}, {uv.x, uv.y}, c, 0.0f};
                out.insert(out.end(), {v00, v01, v11, v00, v11, v10});
                Emit(out, _list.screenBatches, white.page, false, start);
                // The plate's vertices are already in a batch, so the glyphs must count from here
                // or they would be emitted with the plate a second time. If both lie on one page,
                // Emit joins them again.
                start = out.size();
            }
            // Glyph measurements are in units of the atlas's base size; this factor brings them to
            // the item's pixel size.
            float f = item.pixelSize / GlyphAtlas::kBaseSize;
            const Sprite* page = nullptr;
            std::uint32_t end = std::min<std::uint32_t>(item.firstGlyph + item.glyphCount,
                                                        static_cast<std::uint32_t>(ui.glyphs.size()));
            // A label's shadow is its glyphs again, down and to the right, drawn first: the same
            // atlas pages, so it joins the text's own draws.
            const bool shadowed = item.kind == UiDrawItem::Kind::Label && item.shadow.a > 0.0f;
            // The shadow shifts by 7% of the text size but at least one pixel: size 20 gives 1.4,
            // while size 10 would give 0.7 and is raised to 1.
            const float drop = shadowed ? std::max(1.0f, item.pixelSize * 0.07f) : 0.0f;
            // One loop makes both passes. With 5 glyphs, n from 0 to 4 draws the shadow and 5 to 9
            // the text, both reaching glyphs 0 to 4 of the item. Without a shadow n starts at 5.
            for (std::uint32_t n = shadowed ? 0u : end - item.firstGlyph; n < 2u * (end - item.firstGlyph);
                 ++n) {
                const bool shadow = n < end - item.firstGlyph;
                const std::uint32_t i = item.firstGlyph + (shadow ? n : n - (end - item.firstGlyph));
                const Color colour = shadow ? item.shadow : item.color;
                const Vector2 offset = shadow ? Vector2(drop, -drop) : Vector2(0.0f, 0.0f);
                const UiGlyph& g = ui.glyphs[i];
                const GlyphAtlas::Glyph* glyph = _glyphs->Find(g.codepoint);
                // Glyphs with no picture, such as blanks, add no vertices. The others do not
                // shift, since every glyph carries its own origin.
                if (!glyph || glyph->width == 0.0f) continue;
                // Glyphs on another atlas page start a new draw.
                if (page && glyph->region.page != page) {
                    Emit(out, _list.screenBatches, page, false, start);
                    start = out.size();
                }
                page = glyph->region.page;
                float x0 = g.origin.x + offset.x + glyph->left * f, x1 = x0 + glyph->width * f;
                // The top edge lies glyph->top above the origin and the bottom is measured down
                // from it. With f 0.5, origin 100, top 40 and height 48, y1 is 120 and y0 is 96,
                // so the glyph reaches 4 pixels below its origin.
                float y1 = g.origin.y + offset.y + glyph->top * f, y0 = y1 - glyph->height * f;
                const auto& r = glyph->region;
                Vector2 a = r.Map({0, 0}), b = r.Map({1, 1});
                DrawList::Vertex v00{{x0, y0, 0}, {a.x, a.y}, colour, 1.0f};
                DrawList::Vertex v01{{x0, y1, 0}, {a.x, b.y}, colour, 1.0f};
                DrawList::Vertex v11{{x1, y1, 0}, {b.x, b.y}, colour, 1.0f};
                DrawList::Vertex v10{{x1, y0, 0}, {b.x, a.y}, colour, 1.0f};
                out.insert(out.end(), {v00, v01, v11, v00, v11, v10});
            }
            // Emits the glyphs gathered since the last page change. The page is still null when no
            // glyph was drawn, and then there is nothing to emit.
            if (page) Emit(out, _list.screenBatches, page, false, start);
        }
    }
}

}  // namespace Pelk
