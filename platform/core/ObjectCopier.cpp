/*
 * Copies a tree of scene objects in two passes. The first builds the new nodes and components,
 * carries field values over through a flat list of slots (Collector fills it from the source,
 * Assigner empties it into the copy), and notes which copy stands for which original. The second
 * walks the finished copy and uses that map to redirect references. Both passes reach component
 * fields only through Reflect, so a field it does not visit is not copied here.
 */
#include "platform/core/ObjectCopier.h"

#include <stdexcept>
#include <variant>
#include <vector>

namespace Pelk {

namespace {

// Records where each field of the source lives, in visiting order.
class Collector final : public FieldVisitor {
  public:
    // One visited field or list size; which member is filled depends on the kind of field. `ptr`
    // points into the source component itself, so the slots hold good only while that component
    // stays alive and its lists are not resized.
    struct Slot {
        const void* ptr = nullptr;
        Object* target = nullptr;
        std::size_t size = 0;
        std::shared_ptr<void> asset;
        // Integers are kept by value: enums and narrow integers are visited through a temporary.
        std::int64_t integer = 0;
    };
    std::vector<Slot> slots;

    void Field(const char*, bool& v) override { Add(&v); }
    void Field(const char*, int& v) override { slots.push_back({nullptr, nullptr, 0, {}, v}); }
    void Field(const char*, std::int64_t& v) override { slots.push_back({nullptr, nullptr, 0, {}, v}); }
    void Field(const char*, float& v) override { Add(&v); }
    void Field(const char*, double& v) override { Add(&v); }
    void Field(const char*, std::string& v) override { Add(&v); }
    void Field(const char*, Vector2& v) override { Add(&v); }
    void Field(const char*, Vector3& v) override { Add(&v); }
    void Field(const char*, Vector3Int& v) override { Add(&v); }
    void Field(const char*, Quaternion& v) override { Add(&v); }
    void Field(const char*, Color& v) override { Add(&v); }
    // Records the source's own target. The copy holds that same target until Remap runs.
    void Field(const char*, RefField& v) override { slots.push_back({nullptr, v.target(), 0, {}}); }
    // The length takes a slot ahead of the elements: a list of three ints gives a slot with size
    // 3, then three integer slots. EndList and the record calls add no slot here and take none in
    // Assigner, which keeps the two in step.
    std::size_t BeginList(const char*, std::size_t currentSize) override {
        slots.push_back({nullptr, nullptr, currentSize, {}});
        return currentSize;
    }
    void EndList() override {}
    void BeginRecord(const char*) override {}
    void EndRecord() override {}
    // The slot shares ownership of the asset, so original and copy end up with the same asset, not
    // a duplicate. False here, as the pointer is only read; Assigner returns true after replacing
    // it.
    bool AssetPointer(std::shared_ptr<void>& p) override {
        slots.push_back({nullptr, nullptr, 0, p});
        return false;
    }

  private:
    void Add(const void* p) { slots.push_back({p, nullptr, 0, {}}); }
};

// Writes the recorded fields onto a component of the same type, in the same order.
class Assigner final : public FieldVisitor {
  public:
    explicit Assigner(const std::vector<Collector::Slot>& s) : _slots(s) {}

    void Field(const char*, bool& v) override { Set(v); }
    void Field(const char*, int& v) override { v = static_cast<int>(Next().integer); }
    void Field(const char*, std::int64_t& v) override { v = Next().integer; }
    void Field(const char*, float& v) override { Set(v); }
    void Field(const char*, double& v) override { Set(v); }
    void Field(const char*, std::string& v) override { Set(v); }
    void Field(const char*, Vector2& v) override { Set(v); }
    void Field(const char*, Vector3& v) override { Set(v); }
    void Field(const char*, Vector3Int& v) override { Set(v); }
    void Field(const char*, Quaternion& v) override { Set(v); }
    void Field(const char*, Color& v) override { Set(v); }
    void Field(const char*, RefField& v) override { v.SetTarget(Next().target); }
    // Hands back the source's length in place of the copy's own, so that as many elements are
    // visited as were recorded.
    std::size_t BeginList(const char*, std::size_t) override { return Next().size; }
    void EndList() override {}
    void BeginRecord(const char*) override {}
    void EndRecord() override {}
    bool AssetPointer(std::shared_ptr<void>& p) override {
        p = Next().asset;
        return true;
    }

  private:
    // Slots are matched by position alone and field names are ignored, so Reflect must visit the
    // same fields in the same order on both components.
    const Collector::Slot& Next() {
        if (_at >= _slots.size()) throw std::logic_error("a component listed different fields on two visits");
        return _slots[_at++];
    }
    template <class T>
    void Set(T& v) {
        // The cast is right only because the slot at this position was recorded by the Field
        // overload for the same type.
        v = *static_cast<const T*>(Next().ptr);
    }
    const std::vector<Collector::Slot>& _slots;
    std::size_t _at = 0;
};

// Points references at the copies of what they pointed at.
class Remapper final : public FieldVisitor {
  public:
    explicit Remapper(const std::unordered_map<const Object*, Object*>& map) : _map(map) {}
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, std::int64_t&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, double&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, Vector2&) override {}
    void Field(const char*, Vector3&) override {}
    void Field(const char*, Vector3Int&) override {}
    void Field(const char*, Quaternion&) override {}
    void Field(const char*, Color&) override {}
    // A null reference, or one to something outside the copied tree, is left alone. If a door
    // refers to its own handle and to a lamp elsewhere, the copied door refers to the copied
    // handle and the same lamp.
    void Field(const char*, RefField& v) override {
        if (Object* t = v.target()) {
            auto it = _map.find(t);
            if (it != _map.end()) v.SetTarget(it->second);
        }
    }
    std::size_t BeginList(const char*, std::size_t currentSize) override { return currentSize; }
    void EndList() override {}
    void BeginRecord(const char*) override {}
    void EndRecord() override {}

  private:
    const std::unordered_map<const Object*, Object*>& _map;
};

}  // namespace

// Builds the node and everything below it, adding each copy to `map`. The result belongs to no
// scene yet; Lifetime::Place puts it in one and switches it on.
std::unique_ptr<SceneObject> ObjectCopier::CopyNode(const SceneObject& src,
                                                    std::unordered_map<const Object*, Object*>& map) {
    auto dst = std::make_unique<SceneObject>(src.name);
    dst->tag = src.tag;
    dst->SetLayer(src.layer());
    dst->isStatic = src.isStatic;
    if (!src.activeSelf()) dst->SetActive(false);
    dst->transform().SetLocalPosition(src.transform().localPosition());
    dst->transform().SetLocalRotation(src.transform().localRotation());
    dst->transform().SetLocalScale(src.transform().localScale());
    map[&src] = dst.get();
    for (auto& c : src.components()) {
        if (c->destroyPending()) continue;
        Component& copy = dst->AddComponent(c->componentType());
        copy.SetEnabled(c->enabled());
        ObjectCopier::CopyFields(*c, copy);
        map[c.get()] = &copy;
    }
    for (auto& child : src.children()) {
        // Skips the whole branch below a child that is about to go.
        if (child->destroyPending()) continue;
        auto c = CopyNode(*child, map);
        // The parent link is a plain pointer, while the parent owns the child. Moving the owner
        // does not move the object, so addresses already in `map` stay valid.
        c->_parent = dst.get();
        dst->_children.push_back(std::move(c));
    }
    return dst;
}

void ObjectCopier::CopyFields(Component& from, Component& to) {
    // Types are compared by address, and the check comes before any field is touched, so a
    // mismatch leaves `to` unchanged.
    if (&from.componentType() != &to.componentType())
        throw std::invalid_argument("fields copy only between components of one type");
    Collector collect;
    from.Reflect(collect);
    Assigner assign(collect.slots);
    to.Reflect(assign);
}

void ObjectCopier::Remap(SceneObject& root, const std::unordered_map<const Object*, Object*>& map) {
    Remapper remap(map);
    for (auto& c : root.components()) c->Reflect(remap);
    for (auto& child : root.children()) Remap(*child, map);
}

std::unique_ptr<SceneObject> ObjectCopier::Copy(const SceneObject& original) {
    std::unordered_map<const Object*, Object*> map;
    auto copy = CopyNode(original, map);
    // Has to wait for the whole tree: a reference from the first child to the second finds no map
    // entry until the second has been copied.
    Remap(*copy, map);
    return copy;
}

}  // namespace Pelk
