#include "platform/ui/UiModule.h"
#include "platform/core/Assets.h"
#include "platform/loop/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/LabelShield.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiImageMesh.h"
#include "platform/ui/UiText.h"

namespace Pelk {

namespace {

// A label's plate stays whole while its letters fade, down to this alpha of theirs, and fades with
// them below it: letters fading over a fading plate would show the scenery through both and lose
// their contrast long before they are gone.
constexpr float kPlateFadeBelow = 0.4f;

float PlateShare(float textAlpha) {
    return std::clamp(textAlpha / kPlateFadeBelow, 0.0f, 1.0f);
}

// A label's text and shadow fade together, its backing by PlateShare.
void FadeLabel(UiDrawItem& label, float keep) {
    const float before = PlateShare(label.color.a);
    label.color.a *= keep;
    label.shadow.a *= keep;
    label.backing.a = before > 0.0f ? label.backing.a * PlateShare(label.color.a) / before : 0.0f;
}

// Labels are laid out for a 1920-pixel-high screen when they keep a constant size.
constexpr float kLabelReferenceHeight = 1920.0f;
// A label the camera comes very close to (a gate's sign it flies past) fades out as its letters
// grow from this share of the screen's height to the next, instead of filling the screen.
constexpr float kLabelFadeFrom = 0.14f;
constexpr float kLabelFadeTo = 0.22f;
// The share of a label's width still on the screen below which it is left out.
constexpr float kLabelCutGone = 0.67f;

// Exact type checks: far cheaper than dynamic_cast on the per-frame walks.
template <class T>
const ComponentType& TypeOf() {
    static const ComponentType& t = ComponentType::Register<T>();
    return t;
}

template <class T>
bool Is(const Component& c) {
    return &c.componentType() == &TypeOf<T>();
}

template <class T>
T* Find(const SceneObject& obj) {
    for (const auto& c : obj.components())
        if (Is<T>(*c) && !c->destroyPending()) return static_cast<T*>(c.get());
    return nullptr;
}

UiGraphic* AsGraphic(Component& c) {
    if (Is<UiImage>(c)) return static_cast<UiImage*>(&c);
    if (Is<UiText>(c)) return static_cast<UiText*>(&c);
    return nullptr;
}

template <class T>
void AddUnique(std::vector<Ref<T>>& list, T& item) {
    for (const auto& r : list)
        if (r.Get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r.Get() == &item || !r; });
}

UiGroup::State Combine(UiGroup::State s, const SceneObject& obj) {
    for (const auto& c : obj.components()) {
        if (!Is<UiGroup>(*c) || !c->enabled() || c->destroyPending()) continue;
        auto* g = static_cast<const UiGroup*>(c.get());
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

void LayoutChildren(const SceneObject& parent, const Rect& parentRect) {
    for (const auto& child : parent.children()) {
        if (!child->activeSelf()) continue;
        Rect own;
        if (auto* rt = Find<RectLayout>(*child)) {
            rt->ApplyLayoutIn(parentRect);
            own = rt->RectIn(parentRect);
        }
        LayoutChildren(*child, own);
    }
}

struct Hit {
    const SceneObject* object = nullptr;
    UiGraphic* graphic = nullptr;
};

// The last (topmost) graphic under the point in draw order; buttons without a graphic count with
// their own rectangle.
void RaycastObject(const SceneObject& obj, Vector2 p, UiGroup::State groups, Hit& hit) {
    if (!obj.activeInHierarchy()) return;
    groups = Combine(groups, obj);
    if (!groups.blocksRaycasts) return;
    if (auto* rt = Find<RectLayout>(obj)) {
        bool inside = false, tested = false;
        for (const auto& c : obj.components()) {
            if (!c->enabled() || c->destroyPending()) continue;
            UiGraphic* g = AsGraphic(*c);
            auto* b = !g && Is<UiButton>(*c) ? static_cast<UiButton*>(c.get()) : nullptr;
            if (!(g && g->raycastTarget) && !(b && !b->graphic())) continue;
            if (!tested) {
                inside = rt->ContainsScreenPoint(p);
                tested = true;
            }
            if (inside) hit = {&obj, g};
        }
    }
    for (const auto& child : obj.children()) RaycastObject(*child, p, groups, hit);
}

}  // namespace

UiModule& UiModule::Of(Engine& engine) {
    if (auto* m = engine.Module<UiModule>()) return *m;
    return static_cast<UiModule&>(engine.AddModule(std::make_unique<UiModule>(engine)));
}

void UiModule::AddCanvas(Canvas& c) {
    AddUnique(_canvases, c);
}
void UiModule::RemoveCanvas(Canvas& c) {
    RemoveItem(_canvases, c);
}
void UiModule::AddLabel(TextLabel& l) {
    AddUnique(_labels, l);
}
void UiModule::RemoveLabel(TextLabel& l) {
    RemoveItem(_labels, l);
}
void UiModule::AddShield(LabelShield& s) {
    AddUnique(_shields, s);
}
void UiModule::RemoveShield(LabelShield& s) {
    RemoveItem(_shields, s);
}

void UiModule::Prune() {
    std::erase_if(_canvases, [](const Ref<Canvas>& r) { return !r; });
    std::erase_if(_labels, [](const Ref<TextLabel>& r) { return !r; });
    std::erase_if(_shields, [](const Ref<LabelShield>& r) { return !r; });
}

std::vector<Canvas*> UiModule::canvases() const {
    std::vector<Canvas*> out;
    SortCanvases(out);
    return out;
}

void UiModule::SortCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    for (const auto& r : _canvases)
        if (Canvas* c = r.Get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // Insertion sort: stable, and unlike std::stable_sort it asks the heap for no buffer; there are
    // only a handful of canvases.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        for (; j > 0 && c->sortingOrder < out[j - 1]->sortingOrder; --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

void UiModule::Layout() {
    Prune();
    // Taken out while in use, so that a nested walk fills a list of its own.
    std::vector<Canvas*> order = std::move(_order);
    SortCanvases(order);
    for (Canvas* canvas : order) {
        canvas->ApplyLayout();
        LayoutChildren(canvas->object(), canvas->rect());
    }
    _order = std::move(order);
}

UiGraphic* UiModule::RaycastAt(Vector2 p) const {
    Hit hit;
    std::vector<Canvas*> order = std::move(_order);
    SortCanvases(order);
    for (Canvas* canvas : order) RaycastObject(canvas->object(), p, {}, hit);
    _order = std::move(order);
    return hit.graphic;
}

UiButton* UiModule::ButtonAt(Vector2 p) const {
    Hit hit;
    std::vector<Canvas*> order = std::move(_order);
    SortCanvases(order);
    for (Canvas* canvas : order) RaycastObject(canvas->object(), p, {}, hit);
    _order = std::move(order);
    // The press goes to the nearest button at or above what was hit; one that cannot take it
    // still keeps it from buttons further up.
    for (const SceneObject* o = hit.object; o; o = o->parentObject()) {
        if (auto* b = Find<UiButton>(*o); b && b->enabled()) return b->IsReachable() ? b : nullptr;
    }
    return nullptr;
}

bool UiModule::RoutePointer() {
    Input& input = _engine.input();
    const Vector2 p = input.pointerPosition();
    bool took = false;
    if (input.pointerDown()) {
        if (UiButton* old = _pressed.Get()) old->_pressed = false;
        _pressed.Reset();
        if (UiButton* b = ButtonAt(p)) {
            _pressed = b;
            b->_pressed = true;
            input.ConsumePointerDown();
            took = true;
        }
    }
    if (UiButton* b = _pressed.Get()) {
        const bool over = ButtonAt(p) == b;
        if (input.pointerUp() || !input.pointerHeld()) {
            b->_pressed = false;
            _pressed.Reset();
            if (input.pointerUp() && over) b->Press();
        } else {
            b->_pressed = over;
        }
    }
    return took;
}

namespace {

Rect Bounds(const ScreenMap& map, const Rect& r) {
    Vector2 c[4] = {map(r.xMin(), r.yMin()), map(r.xMin(), r.yMax()), map(r.xMax(), r.yMax()),
                    map(r.xMax(), r.yMin())};
    Vector2 lo = c[0], hi = c[0];
    for (Vector2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::MinMax(lo, hi);
}

struct Builder {
    UiDrawList& list;
    std::vector<const UiGraphic*>& sources;
    std::vector<const UiButton*>& buttons;
    // Labels are drawn this far between the start of this tick and now.
    TickMoment moment;

    // Walks down from a canvas with each widget's rectangle, so nothing looks its parents up.
    void Object(const SceneObject& obj, UiGroup::State groups, const Rect& own) {
        if (!obj.activeInHierarchy()) return;
        groups = Combine(groups, obj);
        // Children of a fully transparent group are transparent too.
        if (groups.alpha <= 0.0f) return;
        if (auto* rt = Find<RectLayout>(obj)) {
            const ScreenMap map = ScreenMap::Of(rt->transform());
            for (const auto& c : obj.components()) {
                if (!c->enabled() || c->destroyPending()) continue;
                if (Is<UiImage>(*c))
                    Image(static_cast<const UiImage&>(*c), own, map, groups.alpha);
                else if (Is<UiText>(*c))
                    Text(static_cast<const UiText&>(*c), own, map, groups.alpha);
                else if (Is<UiButton>(*c))
                    buttons.push_back(static_cast<const UiButton*>(c.get()));
            }
        }
        for (const auto& child : obj.children()) {
            const RectLayout* crt = Find<RectLayout>(*child);
            Object(*child, groups, crt ? crt->RectIn(own) : Rect{});
        }
    }

    UiDrawItem& Begin(UiDrawItem::Kind kind, const UiGraphic& g, const Rect& own, const ScreenMap& map,
                      float alpha) {
        UiDrawItem& item = list.items.emplace_back();
        item.kind = kind;
        item.object = &g.object();
        item.screenRect = Bounds(map, own);
        item.color = g.color;
        item.color.a *= alpha;
        sources.push_back(&g);
        return item;
    }

    void Image(const UiImage& image, const Rect& own, const ScreenMap& map, float alpha) {
        if (image.color.a * alpha <= 0.0f) return;
        UiDrawItem& item = Begin(UiDrawItem::Kind::Image, image, own, map, alpha);
        item.sprite = image.sprite.Get();
        item.imageType = image.imageType;
        item.fillMethod = image.fillMethod;
        item.fillOrigin = image.fillOrigin;
        item.fillAmount = image.fillAmount;
        item.firstVertex = static_cast<std::uint32_t>(list.vertices.size());
        UiImageMesh::Append(image, own, map, item.color, list.vertices);
        item.vertexCount = static_cast<std::uint32_t>(list.vertices.size()) - item.firstVertex;
    }

    void Text(const UiText& text, const Rect& own, const ScreenMap& map, float alpha) {
        if (text.text.empty() || text.color.a * alpha <= 0.0f) return;
        UiDrawItem& item = Begin(UiDrawItem::Kind::Text, text, own, map, alpha);
        item.text = text.text;
        item.pixelSize = text.fontSize * std::fabs(text.transform().lossyScale().y);
        item.alignment = text.alignment;
        item.firstGlyph = static_cast<std::uint32_t>(list.glyphs.size());
        for (const UiGlyph& g : text.LaidOut(own)) list.glyphs.push_back({g.codepoint, map(g.origin)});
        item.glyphCount = static_cast<std::uint32_t>(list.glyphs.size()) - item.firstGlyph;
    }

    void Label(const TextLabel& label, const CameraView& view, std::vector<UiDrawItem>& out) {
        if (label.text.empty() || label.color.a <= 0.0f || view.screenWidth <= 0 || view.screenHeight <= 0)
            return;
        const Vector3 at = label.tickStart.PositionBetween(label.transform(), moment) + label.worldOffset;
        Vector3 d = Quaternion::Inverse(view.rotation) * (at - view.position);
        if (d.z <= std::max(view.nearClip, 1e-4f)) return;
        const float w = static_cast<float>(view.screenWidth), h = static_cast<float>(view.screenHeight);
        const float tanHalf = std::tan(view.fieldOfView * 0.5f * Mathf::Deg2Rad);
        if (!(tanHalf > 0.0f)) return;
        Vector2 screen{w * 0.5f + d.x / (d.z * tanHalf * (w / h)) * w * 0.5f,
                       h * 0.5f + d.y / (d.z * tanHalf) * h * 0.5f};
        float size = label.constantScreenSize ? label.fontSize * h / kLabelReferenceHeight
                                              : label.fontSize * std::fabs(label.transform().lossyScale().y) *
                                                    h * 0.5f / (d.z * tanHalf);
        if (!(size >= 0.5f) || !std::isfinite(screen.x) || !std::isfinite(screen.y)) return;
        const float nearFade =
            std::clamp((kLabelFadeTo * h - size) / ((kLabelFadeTo - kLabelFadeFrom) * h), 0.0f, 1.0f);
        if (nearFade <= 0.0f) return;
        UiDrawItem item;
        item.kind = UiDrawItem::Kind::Label;
        item.object = &label.object();
        item.color = label.color;
        item.color.a *= nearFade;
        item.text = label.text;
        item.pixelSize = size;
        item.alignment = label.alignment;
        item.depth = d.z;
        item.shadow = label.shadow;
        item.shadow.a *= item.color.a;
        item.backing = label.backing;
        item.backing.a *= PlateShare(item.color.a);
        item.spread = label.spread;
        item.yielding = label.yield ? &label : nullptr;
        item.firstGlyph = static_cast<std::uint32_t>(list.glyphs.size());
        Rect unit;
        for (const UiGlyph& g : label.LaidOutUnit(unit))
            list.glyphs.push_back({g.codepoint, screen + g.origin * size});
        item.glyphCount = static_cast<std::uint32_t>(list.glyphs.size()) - item.firstGlyph;
        item.screenRect = {screen.x + unit.x * size, screen.y + unit.y * size, unit.width * size,
                           unit.height * size};
        // A label cut by the side of the screen misreads ("x2" shows as "2"): it fades as it
        // leaves, gone once a third of it is out.
        const Rect& r = item.screenRect;
        if (r.width > 0.0f && (r.x < 0.0f || r.xMax() > w)) {
            const float inside = (std::min(r.xMax(), w) - std::max(r.x, 0.0f)) / r.width;
            const float edgeFade = std::clamp((inside - kLabelCutGone) / (1.0f - kLabelCutGone), 0.0f, 1.0f);
            if (edgeFade <= 0.0f) return;
            FadeLabel(item, edgeFade);
        }
        out.push_back(item);
    }
};

}  // namespace

namespace {

float OverlapArea(const Rect& a, const Rect& b) {
    float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

}  // namespace

namespace {

// A label's glyphs follow its box moved up by `moved` pixels.
void MoveGlyphs(const UiDrawItem& label, std::vector<UiGlyph>& glyphs, float moved) {
    const std::uint32_t end = std::min<std::uint32_t>(label.firstGlyph + label.glyphCount,
                                                      static_cast<std::uint32_t>(glyphs.size()));
    for (std::uint32_t g = label.firstGlyph; g < end; ++g) glyphs[g].origin.y += moved;
}

}  // namespace

void UiModule::SpreadLabels(std::vector<UiDrawItem>& labels, std::vector<UiGlyph>& glyphs) {
    // Nearest first keeps its place; a farther label that would cover more than a tenth of one
    // already placed (of the smaller of the two) moves up just past it, as often as it takes.
    constexpr float kMostShared = 0.1f;
    constexpr int kMostMoves = 12;
    for (std::size_t i = labels.size(); i-- > 0;) {
        UiDrawItem& label = labels[i];
        // Labels that give way are left out by YieldLabels instead.
        if (!label.spread || label.yielding) continue;
        float area = label.screenRect.width * label.screenRect.height;
        float moved = 0.0f;
        for (int move = 0; move < kMostMoves; ++move) {
            const UiDrawItem* blocking = nullptr;
            for (std::size_t j = labels.size(); j-- > i + 1;) {
                if (!labels[j].spread || labels[j].yielding) continue;
                const Rect& other = labels[j].screenRect;
                float limit = kMostShared * std::min(area, other.width * other.height);
                if (OverlapArea(label.screenRect, other) > limit) {
                    blocking = &labels[j];
                    break;
                }
            }
            if (!blocking) break;
            float up = blocking->screenRect.yMax() - label.screenRect.y + 0.02f * label.screenRect.height;
            label.screenRect.y += up;
            moved += up;
        }
        if (moved != 0.0f) MoveGlyphs(label, glyphs, moved);
    }
}

void UiModule::YieldLabels(std::vector<UiDrawItem>& labels, std::vector<UiGlyph>& glyphs, double now,
                           float fadeIn) {
    constexpr float kMostShared = 0.1f;
    // A giving-way label may step up past a sign it would cover, twice at most (a counter stays
    // near its character), before it gives way.
    constexpr int kMostMoves = 2;
    bool any = false;
    // Nearest first: a giving-way label gives way to every spreading label that does not, and to
    // the nearer ones that give way and are still shown.
    for (std::size_t i = labels.size(); i-- > 0;) {
        UiDrawItem& label = labels[i];
        const TextLabel* source = label.yielding;
        if (!source) continue;
        any = true;
        Rect r = label.screenRect;
        const float area = r.width * r.height;
        const UiDrawItem* blocking = nullptr;
        for (int move = 0; move <= kMostMoves; ++move) {
            blocking = nullptr;
            for (std::size_t j = 0; j < labels.size() && !blocking; ++j) {
                const UiDrawItem& other = labels[j];
                // Short-lived labels meant to rise over others (pop-ups) are not given way to.
                if (j == i || !other.spread || !(other.color.a > 0.0f) || (other.yielding && j < i)) continue;
                const float limit =
                    kMostShared * std::min(area, other.screenRect.width * other.screenRect.height);
                if (OverlapArea(r, other.screenRect) > limit) blocking = &other;
            }
            // Behind a nearer label that gives way (a pile of counters) it stays left out: the
            // pile shows one.
            if (!blocking || move == kMostMoves || blocking->yielding) break;
            r.y = blocking->screenRect.yMax() + 0.02f * r.height;
        }
        if (blocking) {
            source->yieldShown = 0.0f;
        } else {
            const double since = source->yieldTime >= 0.0 ? std::max(0.0, now - source->yieldTime) : 0.0;
            source->yieldShown = fadeIn > 0.0f
                                     ? std::min(1.0f, source->yieldShown + static_cast<float>(since) / fadeIn)
                                     : 1.0f;
            const float moved = r.y - label.screenRect.y;
            label.screenRect = r;
            MoveGlyphs(label, glyphs, moved);
        }
        source->yieldTime = now;
        FadeLabel(label, source->yieldShown);
    }
    if (any) std::erase_if(labels, [](const UiDrawItem& l) { return !(l.color.a > 0.0f); });
}

void UiModule::KeepLabelsOff(std::vector<UiDrawItem>& labels, const std::vector<KeepOff>& areas) {
    for (UiDrawItem& label : labels) {
        const Rect& r = label.screenRect;
        float keep = 1.0f;
        for (const KeepOff& k : areas) {
            // Only rectangles the label shares columns with, and only from below: a label above
            // one is out of its way.
            if (r.xMax() <= k.area.x || r.x >= k.area.xMax() || r.y >= k.area.yMax()) continue;
            const float fade = std::max(k.fadeHeights * r.height, 1.0f);
            keep = std::min(keep, std::clamp((k.area.y - r.yMax()) / fade, 0.0f, 1.0f));
        }
        FadeLabel(label, keep);
    }
    std::erase_if(labels, [](const UiDrawItem& l) { return !(l.color.a > 0.0f); });
}

void UiModule::OnTickStart() {
    const std::int64_t tick = _engine.frameCount();
    for (const auto& r : _labels)
        if (TextLabel* l = r.Get(); l && l->isActiveAndEnabled()) l->tickStart.Take(l->transform(), tick);
}

const UiDrawList& UiModule::BuildDrawList(const CameraView* camera) {
    Layout();
    _list.Clear();
    _sources.clear();
    _buttons.clear();
    Builder builder{_list,
                    _sources,
                    _buttons,
                    {_engine.frameCount(), _engine.tickFraction(),
                     TickPose::kJumpSpeed * _engine.settings().tickTimestep}};

    if (camera) {
        std::vector<UiDrawItem>& labels = _labelItems;
        labels.clear();
        // Labels of the scenes that are drawn: a private scene (a preview's world) shows nothing.
        const Scene* active = &_engine.activeScene();
        const Scene* persistent = &_engine.persistentScene();
        for (const auto& r : _labels)
            if (TextLabel* l = r.Get(); l && l->isActiveAndEnabled()) {
                const Scene* in = l->object().scene();
                if (in == active || in == persistent) builder.Label(*l, *camera, labels);
            }
        // Farthest first, so nearer labels cover farther ones; equal depths keep their order (a
        // stable sort, through an index list: std::stable_sort would ask the heap for a buffer).
        _labelOrder.resize(labels.size());
        for (std::uint32_t i = 0; i < _labelOrder.size(); ++i) _labelOrder[i] = i;
        std::sort(_labelOrder.begin(), _labelOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
            return labels[a].depth != labels[b].depth ? labels[a].depth > labels[b].depth : a < b;
        });
        std::vector<UiDrawItem>& drawn = _list.items;
        for (std::uint32_t i : _labelOrder) drawn.push_back(labels[i]);
        SpreadLabels(drawn, _list.glyphs);
        YieldLabels(drawn, _list.glyphs, _engine.unscaledTime());
        std::vector<KeepOff>& keepOff = _keepOff;
        keepOff.clear();
        for (const auto& r : _shields)
            if (LabelShield* s = r.Get(); s && s->isActiveAndEnabled())
                if (const RectLayout* rect = s->GetComponent<RectLayout>())
                    keepOff.push_back({rect->screenRect(), s->fadeHeights});
        if (!keepOff.empty()) KeepLabelsOff(drawn, keepOff);
        if (!labelTextShown)
            for (UiDrawItem& label : drawn) label.color.a = 0.0f;
        _sources.assign(_list.items.size(), nullptr);
    }

    std::vector<Canvas*> order = std::move(_order);
    SortCanvases(order);
    for (Canvas* canvas : order) builder.Object(canvas->object(), {}, canvas->rect());
    _order = std::move(order);

    // Button tints go on their target graphics' colours and vertices.
    for (const UiButton* b : _buttons) {
        const UiGraphic* g = b->graphic();
        if (!g) continue;
        Color tint = b->tint();
        if (tint == Color::white()) continue;
        for (std::size_t i = 0; i < _list.items.size(); ++i) {
            if (_sources[i] != g) continue;
            UiDrawItem& item = _list.items[i];
            item.color = item.color * tint;
            for (std::uint32_t k = 0; k < item.vertexCount; ++k) {
                Color& c = _list.vertices[item.firstVertex + k].color;
                c = c * tint;
            }
        }
    }
    return _list;
}

}  // namespace Pelk
