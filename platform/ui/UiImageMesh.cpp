/*
 * Cuts an image's rectangle into triangles in the widget's own units and maps each corner to the
 * screen only as its vertex is written, so rotation and scale never affect the cutting. Append
 * chooses the shape: straight fills and slices go through Quad, while partial radial fills take an
 * outline from RadialFan, which uses Boundary to find where the fill's edges meet the rectangle.
 * Vertices are added after those already in the output, so a caller can gather many images in one
 * list and remember each one's range.
 */
#include "platform/ui/UiImageMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

namespace Pelk {

namespace {

// Used both for direction components too small to reach a side and for a corner lying on the fan's
// centre.
constexpr float kEps = 1e-6f;

Vector2 Uv(const Rect& r, Vector2 p) {
    return {r.width != 0.0f ? (p.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (p.y - r.y) / r.height : 0.0f};
}

// Two triangles share the diagonal from lo to hi. Empty or inverted cells add nothing, so callers
// may pass slices of zero width or height.
void Quad(const ScreenMap& map, Color color, Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi,
          std::vector<UiVertex>& out) {
    if (hi.x - lo.x <= 0.0f || hi.y - lo.y <= 0.0f) return;
    UiVertex a{map(lo.x, lo.y), {uvLo.x, uvLo.y}, color};
    UiVertex b{map(lo.x, hi.y), {uvLo.x, uvHi.y}, color};
    UiVertex c{map(hi.x, hi.y), {uvHi.x, uvHi.y}, color};
    UiVertex d{map(hi.x, lo.y), {uvHi.x, uvLo.y}, color};
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Where a ray from `centre` at `degrees` leaves the rectangle (the centre lies inside or on it).
Vector2 Boundary(const Rect& r, Vector2 centre, float degrees) {
    float rad = degrees * Mathf::Deg2Rad;
    Vector2 d{std::cos(rad), std::sin(rad)};
    // Each side the ray heads towards gives a distance, and the smallest is where it leaves. From
    // the centre of a 100 by 50 rectangle at 0 degrees, only the right side counts and t is 50.
    float t = HUGE_VALF;
    if (d.x > kEps) t = std::min(t, (r.xMax() - centre.x) / d.x);
    if (d.x < -kEps) t = std::min(t, (r.xMin() - centre.x) / d.x);
    if (d.y > kEps) t = std::min(t, (r.yMax() - centre.y) / d.y);
    if (d.y < -kEps) t = std::min(t, (r.yMin() - centre.y) / d.y);
    // Rounding can put the centre a hair outside, making t negative; the point then stays at the
    // centre.
    if (!std::isfinite(t) || t < 0.0f) t = 0.0f;
    Vector2 p = centre + d * t;
    return {Mathf::Clamp(p.x, r.xMin(), r.xMax()), Mathf::Clamp(p.y, r.yMin(), r.yMax())};
}

}  // namespace

// Transforms the origin and both unit points; the differences hold rotation and scale without the
// translation, and z is dropped.
ScreenMap ScreenMap::Of(const Transform& t) {
    Vector3 o = t.TransformPoint({0.0f, 0.0f, 0.0f});
    Vector3 x = t.TransformPoint({1.0f, 0.0f, 0.0f});
    Vector3 y = t.TransformPoint({0.0f, 1.0f, 0.0f});
    return {{o.x, o.y}, {x.x - o.x, x.y - o.y}, {y.x - o.x, y.y - o.y}};
}

// Adds the centre, the start edge's point, the corners swept over and the end edge's point. It
// adds nothing for an empty fill or rectangle and does not clear `fan` itself.
void UiImageMesh::RadialFan(const UiImage& image, const Rect& r, std::vector<Vector2>& fan) {
    using FM = UiImage::FillMethod;
    const float f = Mathf::Clamp01(image.fillAmount);
    if (f <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    // Wraps any origin into 0 to 3, negative ones included: -1 becomes 3.
    const int origin = ((image.fillOrigin % 4) + 4) % 4;
    // Angles grow counter-clockwise from the right, so a clockwise sweep subtracts.
    const float dir = image.fillClockwise ? -1.0f : 1.0f;
    Vector2 centre;
    float start = 0.0f, sweep = 0.0f;
    if (image.fillMethod == FM::Radial360) {
        static constexpr float kStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};
        centre = r.center();
        start = kStart[origin];
        sweep = 360.0f * f;
    } else if (image.fillMethod == FM::Radial180) {
        const Vector2 centres[4] = {{r.center().x, r.yMin()},
                                    {r.xMin(), r.center().y},
                                    {r.center().x, r.yMax()},
                                    {r.xMax(), r.center().y}};
        static constexpr float kInward[4] = {90.0f, 0.0f, 270.0f, 180.0f};
        centre = centres[origin];
        // The sweep starts a quarter turn before the inward direction. Origin 0 clockwise starts
        // at 90 + 90 = 180 (left) and passes up to reach 0 (right) when full.
        start = kInward[origin] - dir * 90.0f;
        sweep = 180.0f * f;
    } else {
        const Vector2 corners[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
        static constexpr float kInward[4] = {45.0f, 315.0f, 225.0f, 135.0f};
        centre = corners[origin];
        start = kInward[origin] - dir * 45.0f;
        sweep = 90.0f * f;
    }

    struct Corner {
        float offset;
        Vector2 p;
    };
    Corner between[4];
    int n = 0;
    for (Vector2 c : {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMin(), r.yMax()}, Vector2{r.xMax(), r.yMax()},
                      Vector2{r.xMax(), r.yMin()}}) {
        Vector2 d = c - centre;
        // A corner fill's own corner is the centre and has no direction.
        if (d.magnitude() < kEps) continue;
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // Degrees travelled from the start in the sweep's direction. Starting at 90 clockwise, a
        // corner at 45 gives 45, and one at 135 gives -45, wrapped to 315.
        float offset = Mathf::Repeat(dir * (a - start), 360.0f);
        // Corners at either end of the sweep are skipped, since Boundary already supplies those
        // points.
        if (offset > 1e-3f && offset < sweep - 1e-3f) between[n++] = {offset, c};
    }
    // Corners were visited in a fixed order; the outline needs them in sweep order or its
    // triangles would overlap.
    for (int i = 1; i < n; ++i)
        for (int k = i; k > 0 && between[k].offset < between[k - 1].offset; --k)
            std::swap(between[k], between[k - 1]);

    fan.push_back(centre);
    fan.push_back(Boundary(r, centre, start));
    for (int k = 0; k < n; ++k) fan.push_back(between[k].p);
    fan.push_back(Boundary(r, centre, start + dir * sweep));
}

void UiImageMesh::Append(const UiImage& image, const Rect& r, const ScreenMap& map, Color color,
                         std::vector<UiVertex>& out) {
    using FM = UiImage::FillMethod;
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    const Vector2 lo = r.min(), hi = r.max();

    if (image.imageType == UiImage::Type::Filled) {
        const float f = Mathf::Clamp01(image.fillAmount);
        if (f <= 0.0f) return;
        const bool flip = image.fillOrigin % 2 == 1;
        if (image.fillMethod == FM::Horizontal) {
            float w = r.width * f;
            // The picture is cropped, not squeezed: at 0.25 from the right, a 200-wide image keeps
            // its last 50 units and u runs from 0.75 to 1.
            Vector2 a = flip ? Vector2{hi.x - w, lo.y} : lo;
            Vector2 b = flip ? hi : Vector2{lo.x + w, hi.y};
            Quad(map, color, a, b, Uv(r, a), Uv(r, b), out);
            return;
        }
        if (image.fillMethod == FM::Vertical) {
            float h = r.height * f;
            Vector2 a = flip ? Vector2{lo.x, hi.y - h} : lo;
            Vector2 b = flip ? hi : Vector2{hi.x, lo.y + h};
            Quad(map, color, a, b, Uv(r, a), Uv(r, b), out);
            return;
        }
        // A full radial fill needs no fan and falls through to the plain quad at the end.
        if (f < 1.0f) {
            // Kept between calls for its storage (a fan has at most seven points).
            thread_local std::vector<Vector2> fan;
            fan.clear();
            RadialFan(image, r, fan);
            for (std::size_t k = 1; k + 1 < fan.size(); ++k) {
                for (Vector2 p : {fan[0], fan[k], fan[k + 1]}) out.push_back({map(p), Uv(r, p), color});
            }
            return;
        }
    }

    const Sprite* sprite = image.sprite.Get();
    if (image.imageType == UiImage::Type::Sliced && sprite && sprite->width > 0 && sprite->height > 0) {
        float bl = sprite->border[0], bb = sprite->border[1], br = sprite->border[2], bt = sprite->border[3];
        if (bl + br + bb + bt > 0.0f) {
            // Borders shrink together when the rectangle is narrower than they are.
            float sx = bl + br > r.width ? r.width / (bl + br) : 1.0f;
            float sy = bb + bt > r.height ? r.height / (bb + bt) : 1.0f;
            // With borders of 30 and 30 on a width of 40, sx is 2/3: each takes 20 and the middle
            // column vanishes.
            const float xs[4] = {lo.x, lo.x + bl * sx, hi.x - br * sx, hi.x};
            const float ys[4] = {lo.y, lo.y + bb * sy, hi.y - bt * sy, hi.y};
            const float w = static_cast<float>(sprite->width), h = static_cast<float>(sprite->height);
            // Picture coordinates use the unshrunk borders, so a squeezed border still shows its
            // whole strip.
            const float us[4] = {0.0f, bl / w, 1.0f - br / w, 1.0f};
            const float vs[4] = {0.0f, bb / h, 1.0f - bt / h, 1.0f};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    Quad(map, color, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                         {us[i + 1], vs[j + 1]}, out);
            return;
        }
    }
    // Also reached by sliced images lacking a usable picture or borders.
    Quad(map, color, lo, hi, {0.0f, 0.0f}, {1.0f, 1.0f}, out);
}

}  // namespace Pelk
