#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/fwd.h"

namespace Pelk {

/// An object of the scene graph: name, tag, layer, active flag, static mark, a transform and
/// components. It owns its children and its components; a scene owns its root objects.
class SceneObject final : public Object {
  public:
    /// A new object outside every scene, active itself, with a transform at the origin.
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    /// Its name, for finding it and in messages; need not be unique.
    std::string name;
    /// One of the project's tags, which game code compares against.
    std::string tag = "Untagged";
    /// Physics layer, 0 to 31; a change takes effect at the next physics step.
    [[nodiscard]] int layer() const { return _layer; }
    /// Sets the physics layer; throws std::out_of_range outside 0 to 31.
    void SetLayer(int layer);
    /// Never moves: physics does not follow its transform's changes ("static" in asset files).
    bool isStatic = false;

    ///@{
    /// Its place in the hierarchy and the world, owned by the object.
    [[nodiscard]] Transform& transform() { return _transform; }
    [[nodiscard]] const Transform& transform() const { return _transform; }
    ///@}
    /// The scene it belongs to (its root's scene), or nullptr for a template or a loose object.
    [[nodiscard]] Scene* scene() const { return _scene; }

    /// Its own active flag, whatever its parents'.
    [[nodiscard]] bool activeSelf() const { return _activeSelf; }
    /// Active itself, every parent active, and in a live scene (templates never are).
    [[nodiscard]] bool activeInHierarchy() const { return _activeInHierarchy; }
    /// Switches the object on or off; the enable or disable events of its subtree run now when that
    /// changes activeInHierarchy.
    void SetActive(bool active);
    /// Whether its tag is `t`.
    [[nodiscard]] bool CompareTag(std::string_view t) const { return tag == t; }

    /// Adds a component of type T; if the object is live and active, its creation event runs here.
    template <class T>
    T& AddComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    /// Adds a component made from a registered type (used by the asset loader).
    Component& AddComponent(const ComponentType& type);

    /// The first component that is a T (destroyed ones skipped), or nullptr.
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
        return nullptr;
    }
    /// Appends every component of this object that is a T to `out`.
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
    }
    /// The first T on this object or below it; objects below are searched only when active
    /// (or with includeInactive), this object always. An object below a hidden one counts as
    /// hidden, so below a hidden object nothing is searched.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        if (!includeInactive && !_activeSelf) return nullptr;
        for (auto& child : _children)
            if (includeInactive || child->activeSelf())
                if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Every T on this object and below it, depth first in child order, by the same rule.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        GetComponents(out);
        if (!includeInactive && !_activeSelf) return;
        for (auto& child : _children)
            if (includeInactive || child->activeSelf()) child->GetComponentsInChildren(out, includeInactive);
    }
    /// As above, in a new list.
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    /// The first T on this object or the nearest parent that has one, active or not, or nullptr.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parentObject())
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    /// Its components in the order added, owned by it.
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    /// Its children in sibling order, owned by it.
    [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& children() const { return _children; }
    /// The object it is a child of, or nullptr for a root.
    [[nodiscard]] SceneObject* parentObject() const { return _parent; }

  private:
    friend class Transform;
    friend class Scene;
    friend class Lifetime;
    friend class Component;
    friend class ObjectCopier;
    friend class SceneLoader;
    void AttachComponent(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    /// Sets the scene of this subtree; components hear of a change of scene.
    void AssignScene(Scene* scene);
    /// The object lifetime of the engine that runs this object's scene, or nullptr.
    [[nodiscard]] Lifetime* lifetime() const;
    /// Whether objects under a parent in this state are active in the hierarchy.
    [[nodiscard]] bool ChildrenLive() const { return _activeInHierarchy; }

    Transform _transform;
    Scene* _scene = nullptr;
    SceneObject* _parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
};

template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _object->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _object->GetComponentInParent<T>();
}

namespace detail {

template <class T>
Object* TypedRefField<T>::target() const {
    T* p = _ref.Get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, Transform>) {
        return &p->object();
    } else {
        return p;
    }
}
template <class T>
bool TypedRefField<T>::BindTo(SceneObject* obj) {
    if (!obj) {
        _ref.Reset();
        return true;
    }
    if constexpr (std::is_same_v<T, Transform>) {
        _ref = &obj->transform();
    } else if constexpr (std::is_same_v<T, SceneObject>) {
        _ref = obj;
    } else {
        T* c = obj->GetComponent<T>();
        if (!c) return false;
        _ref = c;
    }
    return true;
}
template <class T>
void TypedRefField<T>::SetTarget(Object* o) {
    if (!o) {
        _ref.Reset();
        return;
    }
    if constexpr (std::is_same_v<T, Transform>) {
        _ref = &static_cast<SceneObject*>(o)->transform();
    } else {
        _ref = static_cast<T*>(o);
    }
}
}  // namespace detail

}  // namespace Pelk
