/*
 * Keeps a scene object's active state, scene and components in step with the tree it sits in. The
 * effective state is derived from the object's own flag and its parent's state, then pushed down
 * the subtree, with life events sent where it flips. Scene changes travel down the same way, and
 * events go out through the lifetime found via the scene's context, so without a context none are
 * sent.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Faults.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Scene.h"

namespace Pelk {

SceneObject::SceneObject(std::string n) : name(std::move(n)), _transform(*this) {}

SceneObject::~SceneObject() {
    // Children and components go first: they may look at this object while they do.
    _children.clear();
    // Mark all of them before freeing the first, so no component is destroyed while a sibling
    // still counts as alive.
    for (auto& c : _components) c->MarkDead();
    _components.clear();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::out_of_range("layer " + std::to_string(layer) + " is not in 0-31");
    _layer = layer;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    // A root has no parent state to inherit, so a live scene stands in for it.
    RefreshActive(_parent ? _parent->_activeInHierarchy : (_scene && _scene->live()));
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = _activeSelf && parentActive && !_destroyPending;
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        Lifetime* life = lifetime();
        // Indexes, not iterators: a life event may add components or children.
        for (std::size_t i = 0; i < _components.size(); ++i) {
            Component& c = *_components[i];
            if (!life) break;
            // The flag is read again because an earlier component's event may have switched the
            // object off; the rest then get no activation.
            if (now && _activeInHierarchy) {
                life->NotifyActivated(c);
            } else if (!now) {
                life->NotifyDeactivated(c);
            }
        }
    }
    // Runs even when this object's state did not flip, since a child just moved here may still
    // hold an old state.
    for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActive(_activeInHierarchy);
}

Lifetime* SceneObject::lifetime() const {
    EngineContext* context = _scene ? _scene->context() : nullptr;
    return context ? context->lifetime : nullptr;
}

void SceneObject::AssignScene(Scene* scene) {
    bool changed = _scene != scene;
    _scene = scene;
    for (auto& child : _children) child->AssignScene(scene);
    // Children come first, so the whole subtree has its new scene before this object's components
    // hear of it.
    if (changed)
        for (std::size_t i = 0; i < _components.size(); ++i) {
            Component& c = *_components[i];
            Guarded(c, "OnSceneChanged", [&c] { c.OnSceneChanged(); });
        }
}

Component& SceneObject::AddComponent(const ComponentType& type) {
    auto c = type.create();
    Component& ref = *c;
    AttachComponent(std::move(c));
    return ref;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c) {
    c->_object = this;
    Component& ref = *c;
    _components.push_back(std::move(c));
    // On an inactive object the event waits until RefreshActive turns the object on.
    if (_activeInHierarchy)
        if (Lifetime* life = lifetime()) life->NotifyActivated(ref);
}

}  // namespace Pelk
