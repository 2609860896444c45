#include "platform/core/Lifetime.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Faults.h"
#include "platform/core/FrameTask.h"
#include "platform/core/ObjectCopier.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Pelk {

namespace {
template <class F>
void ForSubtree(SceneObject& obj, F&& f) {
    f(obj);
    for (auto& child : obj.children()) ForSubtree(*child, f);
}
}  // namespace

Lifetime::Lifetime(TaskScheduler& tasks, const FrameClock& clock) : _tasks(tasks), _clock(clock) {
    // Room for the destroys of a busy frame from the start, so that play does not grow it.
    _pendingDestroys.reserve(64);
    _due.reserve(64);
}

std::vector<Component*>& Lifetime::ListOf(ComponentEvent event) {
    switch (event) {
        case ComponentEvent::Frame:
            return _frameList;
        case ComponentEvent::LateFrame:
            return _lateList;
        default:
            return _physicsList;
    }
}

void Lifetime::RunStarts() {
    while (!_startQueue.empty()) {
        // The batch trades storage with the queue, so that neither asks the heap again once both
        // have grown.
        std::vector<Ref<Component>> batch = std::move(_startBatch);
        batch.swap(_startQueue);
        for (auto& r : batch) {
            Component* c = r.Get();
            if (!c) continue;
            c->_startQueued = false;
            if (c->_started || c->destroyPending() || !c->isActiveAndEnabled()) continue;
            c->_started = true;
            const ComponentType& type = c->componentType();
            if (type.Implements(ComponentEvent::Frame)) _frameList.push_back(c);
            if (type.Implements(ComponentEvent::LateFrame)) _lateList.push_back(c);
            if (type.Implements(ComponentEvent::PhysicsStep)) _physicsList.push_back(c);
            Guarded(*c, "OnStart", [c] { c->OnStart(); });
        }
        batch.clear();
        if (batch.capacity() > _startBatch.capacity()) _startBatch = std::move(batch);
    }
}

void Lifetime::RunFrameEvent(ComponentEvent event) {
    std::vector<Component*>& list = ListOf(event);
    // Components started during the walk join at the end and wait for the next frame.
    const std::size_t n = list.size();
    const bool outer = !_walking;
    _walking = true;
    struct EndWalk {
        bool& walking;
        bool outer;
        ~EndWalk() {
            if (outer) walking = false;
        }
    } endWalk{_walking, outer};
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || c->destroyPending() || !c->isActiveAndEnabled()) continue;
        if (event == ComponentEvent::Frame) {
            Guarded(*c, "OnFrame", [c] { c->OnFrame(); });
        } else if (event == ComponentEvent::LateFrame) {
            Guarded(*c, "OnLateFrame", [c] { c->OnLateFrame(); });
        } else {
            Guarded(*c, "OnPhysicsStep", [c] { c->OnPhysicsStep(); });
        }
    }
}

void Lifetime::NotifyActivated(Component& c) {
    if (!c._created) {
        c._created = true;
        Guarded(c, "OnCreate", [&c] { c.OnCreate(); });
        // Creation may have switched the object (or this component) off again.
        if (!c.isActiveAndEnabled() || c.destroyPending()) return;
    }
    if (!c._enabled) return;
    if (!c._enabledCalled) {
        c._enabledCalled = true;
        // A component that threw here is disabled and does not start.
        if (!Guarded(c, "OnEnable", [&c] { c.OnEnable(); })) return;
    }
    if (!c._started) QueueStart(c);
}

void Lifetime::NotifyDeactivated(Component& c) {
    // Tasks end with their host's object; a component that is only disabled keeps them.
    if (!c.object().activeInHierarchy()) _tasks.StopAll(c);
    if (c._enabledCalled) {
        c._enabledCalled = false;
        Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
    }
}

void Lifetime::QueueStart(Component& c) {
    if (c._startQueued || c._started) return;
    c._startQueued = true;
    _startQueue.emplace_back(&c);
}

SceneObject& Lifetime::Instantiate(const SceneObject& original, Transform* parent, Scene& scene,
                                   const Vector3* position, const Quaternion* rotation) {
    return Place(ObjectCopier::Copy(original), parent, scene, position, rotation);
}

SceneObject& Lifetime::Place(std::unique_ptr<SceneObject> obj, Transform* parent, Scene& rootScene,
                             const Vector3* position, const Quaternion* rotation) {
    SceneObject& ref = *obj;
    Scene* scene;
    bool parentLive;
    if (parent) {
        SceneObject& p = parent->object();
        ref._parent = &p;
        p._children.push_back(std::move(obj));
        scene = p._scene;
        parentLive = p._activeInHierarchy;
    } else {
        ref._parent = nullptr;
        rootScene._roots.push_back(std::move(obj));
        scene = &rootScene;
        parentLive = rootScene.live();
    }
    ref.AssignScene(scene);
    ref._transform.MarkDirtyForce();
    if (position) ref._transform.SetPosition(*position);
    if (rotation) ref._transform.SetRotation(*rotation);
    ref.RefreshActive(parentLive);
    return ref;
}

void Lifetime::Destroy(SceneObject& obj, float delay) {
    if (obj._destroyPending) return;
    if (delay > 0.0f && std::isfinite(delay)) {
        _pendingDestroys.push_back({Ref<SceneObject>(obj), {}, _clock.time + delay});
        return;
    }
    ForSubtree(obj, [&](SceneObject& o) {
        o._destroyPending = true;
        for (auto& c : o._components) {
            c->_destroyPending = true;
            _tasks.StopAll(*c);
        }
    });
    _pendingDestroys.push_back({Ref<SceneObject>(obj), {}, 0.0});
}

void Lifetime::Destroy(Component& c) {
    if (c._destroyPending) return;
    c._destroyPending = true;
    _tasks.StopAll(c);
    _pendingDestroys.push_back({{}, Ref<Component>(c), 0.0});
}

void Lifetime::DestroyImmediate(SceneObject& obj) {
    // Freeing now would close up the list being walked under the walk.
    PELK_ASSERT(!_walking, "DestroyImmediate during a walk of frame events: use Destroy");
    if (_walking) return Destroy(obj);
    Destroy(obj);
    DestroyNow(obj);
    _pendingDestroys.erase(std::remove_if(_pendingDestroys.begin(), _pendingDestroys.end(),
                                          [](const PendingDestroy& p) { return !p.obj && !p.comp; }),
                           _pendingDestroys.end());
}

void Lifetime::DestroyAll(Scene& scene) {
    while (!scene._roots.empty()) DestroyNow(*scene._roots.back());
}

void Lifetime::CompactLists() {
    auto dead = [](Component* c) { return c == nullptr || !c->lifeBlock()->alive; };
    for (auto* list : {&_frameList, &_lateList, &_physicsList})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
}

void Lifetime::DestroyNow(SceneObject& obj) {
    // Switch the subtree off first (disable events), then tell every created component it goes.
    obj._destroyPending = true;
    obj.RefreshActive(false);
    ForSubtree(obj, [&](SceneObject& o) {
        for (std::size_t i = 0; i < o._components.size(); ++i) {
            Component& c = *o._components[i];
            _tasks.StopAll(c);
            if (c._created) Guarded(c, "OnDestroyed", [&c] { c.OnDestroyed(); });
        }
    });
    ForSubtree(obj, [&](SceneObject& o) {
        for (auto& c : o._components) c->MarkDead();
        o.MarkDead();
    });
    CompactLists();
    // Free it: children are owned by their parent, roots by their scene.
    if (SceneObject* p = obj._parent) {
        auto& list = p->_children;
        [[maybe_unused]] const std::size_t freed =
            std::erase_if(list, [&](auto& o) { return o.get() == &obj; });
        PELK_ASSERT(freed == 1, "an object missing from its parent's children");
    } else if (Scene* s = obj._scene) {
        // The scene hands the object back and it is freed here.
        [[maybe_unused]] std::unique_ptr<SceneObject> freed = s->Release(obj);
        PELK_ASSERT(freed != nullptr, "a root object missing from its scene's roots");
    }
}

void Lifetime::DestroyComponentNow(Component& c) {
    _tasks.StopAll(c);
    if (c._enabledCalled) {
        c._enabledCalled = false;
        Guarded(c, "OnDisable", [&c] { c.OnDisable(); });
    }
    if (c._created) Guarded(c, "OnDestroyed", [&c] { c.OnDestroyed(); });
    c.MarkDead();
    CompactLists();
    auto& list = c._object->_components;
    [[maybe_unused]] const std::size_t freed = std::erase_if(list, [&](auto& o) { return o.get() == &c; });
    PELK_ASSERT(freed == 1, "a component missing from its object's components");
}

void Lifetime::RunDestroys() {
    // Destroys whose delay ran out join the due ones first.
    for (std::size_t i = 0; i < _pendingDestroys.size(); ++i) {
        PendingDestroy p = _pendingDestroys[i];
        if (p.at > 0.0) {
            // As a frame task's wait: a delay of whole frames is due on its last frame, whatever
            // the rounding of the frame times that add up to it.
            if (SceneObject* o = p.obj.Get(); o && p.at <= _clock.time + 1e-6) {
                _pendingDestroys[i].at = 0.0;
                Destroy(*o);
            }
        }
    }
    // The due ones move to a list kept between frames (taken out while in use); the others close
    // up in place, in their order. A delayed one whose object went before its time (with its
    // scene, say) goes too: nothing is left to destroy.
    std::vector<PendingDestroy> due = std::move(_due);
    due.clear();
    std::size_t kept = 0;
    for (auto& p : _pendingDestroys) {
        if (p.at > 0.0 && !p.obj) continue;
        if (p.at > 0.0) {
            if (&_pendingDestroys[kept] != &p) _pendingDestroys[kept] = std::move(p);
            ++kept;
        } else {
            due.push_back(std::move(p));
        }
    }
    _pendingDestroys.erase(_pendingDestroys.begin() + static_cast<std::ptrdiff_t>(kept),
                           _pendingDestroys.end());
    for (auto& p : due) {
        if (Component* c = p.comp.Get()) {
            DestroyComponentNow(*c);
        } else if (SceneObject* o = p.obj.Get()) {
            // An object below another that goes as well goes with it.
            bool ancestorGoes = false;
            for (SceneObject* a = o->_parent; a; a = a->_parent)
                if (a->_destroyPending) ancestorGoes = true;
            if (!ancestorGoes) DestroyNow(*o);
        }
    }
    due.clear();
    if (due.capacity() > _due.capacity()) _due = std::move(due);
}

void Lifetime::MoveToScene(SceneObject& obj, Scene& scene) {
    if (obj._parent)
        throw std::invalid_argument("only root objects move between scenes ('" + obj.name +
                                    "' has a parent)");
    Scene* from = obj._scene;
    if (from == &scene) return;
    std::unique_ptr<SceneObject> owned = from ? from->Release(obj) : nullptr;
    if (!owned) throw std::invalid_argument("'" + obj.name + "' is not a root of a scene");
    scene._roots.push_back(std::move(owned));
    obj.AssignScene(&scene);
    obj.RefreshActive(scene.live());
}

void Lifetime::MarkLive(Scene& scene, bool steppedByLoop) {
    scene._live = true;
    scene._steppedByLoop = steppedByLoop;
}

void Lifetime::ActivateRoots(Scene& scene) {
    // Walk a copy of the roots: a creation event may move its object out of the scene (to survive
    // loads), which must not skip the root after it.
    std::vector<Ref<SceneObject>> roots;
    for (auto& root : scene._roots) roots.emplace_back(root.get());
    for (const Ref<SceneObject>& root : roots)
        if (root && root->scene() == &scene) root->RefreshActive(true);
}

}  // namespace Pelk
