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
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    /// Physics layer, 0 to 31; a change takes effect at the next physics step.
    [[nodiscard]] int layer() const { return _layer; }
    void SetLayer(int layer);
    bool isStatic = false;

    [[nodiscard]] Transform& transform() { return _transform; }
    [[nodiscard]] const Transform& transform() const { return _transform; }
    [[nodiscard]] Scene* scene() const { return _scene; }

    [[nodiscard]] bool activeSelf() const { return _activeSelf; }
    /// Active itself, every parent active, and in a live scene (templates never are).
    [[nodiscard]] bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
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

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
        return nullptr;
    }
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
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parentObject())
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& children() const { return _children; }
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
