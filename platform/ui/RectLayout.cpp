/*
 * Turns anchors, pivot, size and offset into a rectangle and a local position for the transform.
 * ApplyLayoutIn() does the placing and remembers in _written what it wrote; SyncFromTransform()
 * compares the transform with that and folds any move made elsewhere into _anchoredPosition. Code
 * that reads or replaces _anchoredPosition therefore has to sync first. Rectangles are relative to
 * their own pivot, which is also the origin for the children's local positions.
 */
#include "platform/ui/RectLayout.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace Pelk {

namespace {

Vector2 LerpFractions(Vector2 lo, Vector2 hi, Vector2 t) {
    return {lo.x + (hi.x - lo.x) * t.x, lo.y + (hi.y - lo.y) * t.y};
}

}  // namespace

// Const because getters call it, hence the mutable fields. If the layout wrote (100, 50) and code
// moved the transform to (130, 50), the anchored position grows by 30 in x. Before the first
// layout there is nothing to compare with, so the transform's position is ignored.
void RectLayout::SyncFromTransform() const {
    if (!_hasWritten) return;
    Vector3 current = transform().localPosition();
    if (current.x != _written.x || current.y != _written.y) {
        _anchoredPosition += Vector2(current.x - _written.x, current.y - _written.y);
        _written = current;
    }
}

Vector2 RectLayout::anchoredPosition() const {
    SyncFromTransform();
    return _anchoredPosition;
}

void RectLayout::SetAnchoredPosition(Vector2 p) {
    // Takes up a pending move before the value is replaced; otherwise the sync inside
    // ApplyLayout() would add that move on top of `p`.
    SyncFromTransform();
    _anchoredPosition = p;
    ApplyLayout();
}

Rect RectLayout::parentRect() const {
    SceneObject* parent = object().parentObject();
    if (!parent) return {};
    if (auto* canvas = parent->GetComponent<Canvas>()) return canvas->rect();
    if (auto* rt = parent->GetComponent<RectLayout>()) return rt->rect();
    return {};
}

Rect RectLayout::rect() const {
    if (auto* canvas = GetComponent<Canvas>()) return canvas->rect();
    // Climbs through parentRect() and the parent's rect() until a canvas or a parent without
    // layout ends the chain.
    return RectIn(parentRect());
}

Rect RectLayout::RectIn(const Rect& parent) const {
    // With a parent 400 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 200 +
    // 20 = 220; a pivot of 0.5 puts the left edge at -110.
    Vector2 size{parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                 parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectLayout::AnchorReference(const Rect& parent) const {
    // Stretched anchors have no single point, so the pivot picks its place between them; with
    // equal anchors the pivot drops out.
    Vector2 f = LerpFractions(anchorMin, anchorMax, pivot);
    return {parent.x + parent.width * f.x, parent.y + parent.height * f.y};
}

void RectLayout::ApplyLayout() {
    if (GetComponent<Canvas>()) return;  // the canvas places its own object
    ApplyLayoutIn(parentRect());
}

void RectLayout::ApplyLayoutIn(const Rect& parent) {
    SyncFromTransform();
    Vector2 target = AnchorReference(parent) + _anchoredPosition;
    Vector3 current = transform().localPosition();
    // Depth belongs to whoever set it: the layout keeps z.
    Vector3 placed{target.x, target.y, current.z};
    if (placed.x != current.x || placed.y != current.y) transform().SetLocalPosition(placed);
    _written = placed;
    _hasWritten = true;
}

void RectLayout::GetWorldCorners(Vector3 (&corners)[4]) const {
    Rect r = rect();
    const Transform& t = transform();
    corners[0] = t.TransformPoint({r.xMin(), r.yMin(), 0.0f});
    corners[1] = t.TransformPoint({r.xMin(), r.yMax(), 0.0f});
    corners[2] = t.TransformPoint({r.xMax(), r.yMax(), 0.0f});
    corners[3] = t.TransformPoint({r.xMax(), r.yMin(), 0.0f});
}

Rect RectLayout::screenRect() const {
    Vector3 c[4];
    GetWorldCorners(c);
    Vector2 lo{c[0].x, c[0].y}, hi = lo;
    for (const Vector3& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

bool RectLayout::ContainsScreenPoint(Vector2 p) const {
    // Undoing the transform tests the turned or scaled widget itself, where screenRect() would
    // also accept the empty corners of its bounding box. The point borrows the widget's own depth,
    // as a screen point has none.
    Vector3 local = transform().InverseTransformPoint({p.x, p.y, transform().position().z});
    return rect().Contains({local.x, local.y});
}

// Solves RectIn()'s size for sizeDelta: size 300 in a parent 400 wide with anchors half of it
// apart gives 300 - 200 = 100. The pivot's place doesn't depend on sizeDelta, so this widget
// needn't be placed again.
void RectLayout::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect parent = parentRect();
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
}

// The anchors' span cancels out between the pivot's place and the rectangle's edge, which leaves
// only the pivot's share of sizeDelta.
Vector2 RectLayout::offsetMin() const {
    Vector2 a = anchoredPosition();
    return {a.x - sizeDelta.x * pivot.x, a.y - sizeDelta.y * pivot.y};
}

Vector2 RectLayout::offsetMax() const {
    Vector2 a = anchoredPosition();
    return {a.x + sizeDelta.x * (1.0f - pivot.x), a.y + sizeDelta.y * (1.0f - pivot.y)};
}

void RectLayout::SetOffsets(Vector2 lo, Vector2 hi) {
    // Set first, because the anchored position is worked out from the new size.
    sizeDelta = hi - lo;
    SetAnchoredPosition({lo.x + sizeDelta.x * pivot.x, lo.y + sizeDelta.y * pivot.y});
}

void RectLayout::Reflect(FieldVisitor& v) {
    // Lets the visitor see an anchored position that includes moves made through the transform.
    SyncFromTransform();
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", _anchoredPosition);
    v("sizeDelta", sizeDelta);
}

}  // namespace Pelk
