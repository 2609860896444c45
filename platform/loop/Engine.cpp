#include "platform/loop/Engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "platform/core/Assets.h"
#include "platform/core/ObjectCopier.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameTask.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/tween/TweenSystem.h"

namespace Pelk {

namespace {
Engine* gCurrent = nullptr;

template <class F>
void ForSubtree(SceneObject& obj, F&& f) {
    f(obj);
    for (auto& child : obj.children()) ForSubtree(*child, f);
}
}  // namespace

Engine::Engine(EngineOptions options) : _options(std::move(options)) {
    _previous = gCurrent;
    gCurrent = this;
    if (_options.assetsDir.empty()) _options.assetsDir = PELK_ASSETS_DIR;
    _settings = std::make_unique<ProjectSettings>();
    std::string projectFile = _options.assetsDir + "/project.json";
    if (std::filesystem::exists(projectFile)) *_settings = ProjectSettings::Load(projectFile);
    _fixedDeltaTime = _settings->fixedTimestep;
    _assets = std::make_unique<AssetStore>(_options.assetsDir);
    _log = std::make_unique<Log>(_options.echoLog, _options.captureLog);
    _random = std::make_unique<Random>(_options.seed);
    _input = std::make_unique<Input>();
    _tasks = std::make_unique<TaskScheduler>();
    _tweens = std::make_unique<TweenSystem>();
    _screenWidth = _options.screenWidth;
    _screenHeight = _options.screenHeight;
    _persistentOwner = std::make_unique<Scene>("Persistent", true);
    _persistent = _persistentOwner.get();
    _activeOwner = std::make_unique<Scene>("Untitled", true);
    _active = _activeOwner.get();
    _active->_steppedByLoop = true;
}

Engine::~Engine() {
    // Scenes go while every service still exists: their components may call into them.
    _tasks->Clear();
    for (auto& s : _extraScenes) DropScene(std::move(s));
    _extraScenes.clear();
    DropScene(std::move(_activeOwner));
    DropScene(std::move(_persistentOwner));
    _tweens->KillAll();
    _modules.clear();
    gCurrent = _previous;
}

Engine& Engine::Current() {
    if (!gCurrent) throw std::logic_error("no engine is running");
    return *gCurrent;
}
bool Engine::HasCurrent() {
    return gCurrent != nullptr;
}

const ProjectSettings& Engine::settings() const {
    return *_settings;
}

void Engine::SetTimeScale(float s) {
    _timeScale = (std::isfinite(s) && s > 0.0f) ? s : 0.0f;
}

void Engine::SetFixedDeltaTime(float dt) {
    if (std::isfinite(dt) && dt > 0.0f) _fixedDeltaTime = dt;
}

void Engine::SetScreenSize(int w, int h) {
    _screenWidth = std::max(1, w);
    _screenHeight = std::max(1, h);
}

EngineModule& Engine::AddModule(std::unique_ptr<EngineModule> m) {
    EngineModule& ref = *m;
    _modules.push_back(std::move(m));
    ref.OnSceneCreated(*_active, true);
    ref.OnSceneCreated(*_persistent, false);
    return ref;
}

// ---- The frame -------------------------------------------------------------------------------

void Engine::Step(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    _unscaledDeltaTime = dt;
    _unscaledTime += dt;
    float scaled = std::min(dt, _settings->maximumDeltaTime) * _timeScale;
    _deltaTime = scaled;
    _time += scaled;
    ++_frameCount;

    _input->Sample(_unscaledTime);
    for (auto& m : _modules) m->OnInputSampled();

    _fixedAccumulator += scaled;
    // A small tolerance so that frames of exactly one step are not cut short by rounding.
    const double tolerance = 1e-7;
    int steps = 0;
    const int maxSteps = static_cast<int>(std::ceil(_settings->maximumDeltaTime / _fixedDeltaTime)) + 1;
    while (_fixedAccumulator + tolerance >= _fixedDeltaTime && steps < maxSteps) {
        _fixedAccumulator -= _fixedDeltaTime;
        ++steps;
        _inFixedStep = true;
        _deltaTime = _fixedDeltaTime;
        RunFrameEvents(kEventPhysicsStep);
        for (auto& m : _modules) m->OnFixedStep(*_active, _fixedDeltaTime);
        _inFixedStep = false;
        _deltaTime = scaled;
    }
    if (_fixedAccumulator < 0.0) _fixedAccumulator = 0.0;

    RunStarts();
    RunFrameEvents(kEventFrame);
    _tasks->Resume(_time, _frameCount);
    _tweens->Advance(scaled);
    RunFrameEvents(kEventLateFrame);
    for (auto& m : _modules) m->OnLateFrame();
    if (!_options.headless)
        for (auto& m : _modules) m->OnDraw();
    _log->ClearDebugLines();
    RunDeferred();
    for (auto& m : _modules) m->OnFrameEnd();
}

void Engine::RunFor(float seconds, float dt) {
    if (!(dt > 0.0f)) dt = 1.0f / 60.0f;
    double target = _unscaledTime + seconds;
    do {
        Step(dt);
    } while (_unscaledTime + 1e-9 < target);
}

void Engine::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Engine::RunStarts() {
    // Starts may create objects whose components start in this same pass.
    while (!_startQueue.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(_startQueue);
        for (auto& r : batch) {
            Component* c = r.Get();
            if (!c) continue;
            c->_startQueued = false;
            if (c->_started || c->destroyPending() || !c->isActiveAndEnabled()) continue;
            c->_started = true;
            std::uint32_t events = c->componentType().events;
            if (events & kEventFrame) _frameList.push_back(c);
            if (events & kEventLateFrame) _lateList.push_back(c);
            if (events & kEventPhysicsStep) _physicsList.push_back(c);
            c->OnStart();
        }
    }
}

void Engine::RunFrameEvents(std::uint32_t event) {
    std::vector<Component*>& list =
        event == kEventFrame ? _frameList : (event == kEventLateFrame ? _lateList : _physicsList);
    // Components started during the walk join at the end and wait for the next frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || c->destroyPending() || !c->isActiveAndEnabled()) continue;
        if (event == kEventFrame) {
            c->OnFrame();
        } else if (event == kEventLateFrame) {
            c->OnLateFrame();
        } else {
            c->OnPhysicsStep();
        }
    }
}

// ---- Life events -----------------------------------------------------------------------------

void Engine::NotifyActivated(Component& c) {
    if (!c._created) {
        c._created = true;
        c.OnCreate();
        // Creation may have switched the object (or this component) off again.
        if (!c.isActiveAndEnabled() || c.destroyPending()) return;
    }
    if (!c._enabled) return;
    if (!c._enabledCalled) {
        c._enabledCalled = true;
        c.OnEnable();
    }
    if (!c._started) QueueStart(c);
}

void Engine::NotifyDeactivated(Component& c) {
    // Tasks end with their host's object; a component that is only disabled keeps them.
    if (!c.object().activeInHierarchy()) _tasks->StopAll(c);
    if (c._enabledCalled) {
        c._enabledCalled = false;
        c.OnDisable();
    }
}

void Engine::QueueStart(Component& c) {
    if (c._startQueued || c._started) return;
    c._startQueued = true;
    _startQueue.emplace_back(&c);
}

// ---- Objects ---------------------------------------------------------------------------------

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent) {
    return Place(ObjectCopier::Copy(original), parent, nullptr, nullptr);
}

SceneObject& Engine::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                 Transform* parent) {
    return Place(ObjectCopier::Copy(original), parent, &position, &rotation);
}

SceneObject& Engine::Place(std::unique_ptr<SceneObject> obj, Transform* parent, const Vector3* position,
                           const Quaternion* rotation) {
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
        _active->_roots.push_back(std::move(obj));
        scene = _active;
        parentLive = _active->live();
    }
    ref.AssignScene(scene);
    ref._transform.MarkDirtyForce();
    if (position) ref._transform.SetPosition(*position);
    if (rotation) ref._transform.SetRotation(*rotation);
    // Every field of every copy is in place before the first creation event runs.
    ref.RefreshActive(parentLive);
    return ref;
}

void Engine::Destroy(SceneObject& obj, float delay) {
    if (obj._destroyPending) return;
    if (delay > 0.0f && std::isfinite(delay)) {
        _pendingDestroys.push_back({Ref<SceneObject>(obj), {}, _time + delay});
        return;
    }
    ForSubtree(obj, [&](SceneObject& o) {
        o._destroyPending = true;
        for (auto& c : o._components) {
            c->_destroyPending = true;
            _tasks->StopAll(*c);
        }
    });
    _pendingDestroys.push_back({Ref<SceneObject>(obj), {}, 0.0});
}

void Engine::Destroy(Component& c) {
    if (c._destroyPending) return;
    c._destroyPending = true;
    _tasks->StopAll(c);
    _pendingDestroys.push_back({{}, Ref<Component>(c), 0.0});
}

void Engine::DestroyImmediate(SceneObject& obj) {
    Destroy(obj);
    DestroyNow(obj);
    _pendingDestroys.erase(std::remove_if(_pendingDestroys.begin(), _pendingDestroys.end(),
                                          [](const PendingDestroy& p) { return !p.obj && !p.comp; }),
                           _pendingDestroys.end());
}

void Engine::CompactLists() {
    auto dead = [](Component* c) { return c == nullptr || !c->lifeBlock()->alive; };
    for (auto* list : {&_frameList, &_lateList, &_physicsList})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
}

void Engine::DestroyNow(SceneObject& obj) {
    // Switch the subtree off first (disable events), then tell every created component it goes.
    obj._destroyPending = true;
    obj.RefreshActive(false);
    ForSubtree(obj, [&](SceneObject& o) {
        for (std::size_t i = 0; i < o._components.size(); ++i) {
            Component& c = *o._components[i];
            _tasks->StopAll(c);
            if (c._created) c.OnDestroyed();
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
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto& o) { return o.get() == &obj; }),
                   list.end());
    } else if (Scene* s = obj._scene) {
        // The scene hands the object back and it is freed here.
        s->Release(obj).reset();
    }
}

void Engine::DestroyComponentNow(Component& c) {
    _tasks->StopAll(c);
    if (c._enabledCalled) {
        c._enabledCalled = false;
        c.OnDisable();
    }
    if (c._created) c.OnDestroyed();
    c.MarkDead();
    CompactLists();
    auto& list = c._object->_components;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& o) { return o.get() == &c; }), list.end());
}

void Engine::RunDeferred() {
    // Destroys (including those whose delay ran out) first, then a pending scene load.
    for (std::size_t i = 0; i < _pendingDestroys.size(); ++i) {
        PendingDestroy p = _pendingDestroys[i];
        if (p.at > 0.0) {
            if (SceneObject* o = p.obj.Get(); o && p.at <= _time + 1e-9) {
                _pendingDestroys[i].at = 0.0;
                Destroy(*o);
            }
        }
    }
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : _pendingDestroys) (p.at > 0.0 ? later : due).push_back(p);
    _pendingDestroys = std::move(later);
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
    if (_pendingLoad) {
        std::string name = std::move(*_pendingLoad);
        _pendingLoad.reset();
        try {
            DoLoadScene(name);
        } catch (const AssetError& e) {
            _log->Error(std::string("scene \"") + name + "\" was not loaded: " + e.what());
        }
    }
}

// ---- Scenes ----------------------------------------------------------------------------------

void Engine::LoadScene(const std::string& name) {
    if (!_assets->HasScene(name))
        throw AssetError("there is no scene \"" + name + "\" (assets/scenes/" + name + ".json)");
    _pendingLoad = name;
}

void Engine::LoadSceneNow(const std::string& name) {
    if (!_assets->HasScene(name))
        throw AssetError("there is no scene \"" + name + "\" (assets/scenes/" + name + ".json)");
    DoLoadScene(name);
}

void Engine::DoLoadScene(const std::string& name) {
    // Build the new scene fully before the current one goes, so a bad file keeps the current one.
    auto fresh = std::make_unique<Scene>(name, false);
    _assets->BuildScene(name, *fresh);

    std::unique_ptr<Scene> old = std::move(_activeOwner);
    DropScene(std::move(old));

    fresh->_live = true;
    fresh->_steppedByLoop = true;
    _activeOwner = std::move(fresh);
    _active = _activeOwner.get();
    _fixedAccumulator = 0.0;
    for (auto& m : _modules) m->OnSceneCreated(*_active, true);
    // Every component is created (and enabled) before any starts; starts run in the next frame.
    // Walk a copy of the roots: a creation event may move its object out of the scene (to survive
    // loads), which must not skip the root after it.
    std::vector<Ref<SceneObject>> roots;
    for (auto& root : _active->_roots) roots.emplace_back(root.get());
    for (const Ref<SceneObject>& root : roots)
        if (root && root->scene() == _active) root->RefreshActive(true);
}

void Engine::DropScene(std::unique_ptr<Scene> s) {
    if (!s) return;
    while (!s->_roots.empty()) DestroyNow(*s->_roots.back());
    for (auto& m : _modules) m->OnSceneDestroyed(*s);
    s.reset();
}

Scene& Engine::CreateScene(const std::string& name, SceneOptions options) {
    auto s = std::make_unique<Scene>(name, true);
    Scene& ref = *s;
    _extraScenes.push_back(std::move(s));
    for (auto& m : _modules) m->OnSceneCreated(ref, options.ownPhysics);
    return ref;
}

void Engine::UnloadScene(Scene& scene) {
    auto it =
        std::find_if(_extraScenes.begin(), _extraScenes.end(), [&](auto& s) { return s.get() == &scene; });
    if (it == _extraScenes.end()) throw std::invalid_argument("only additional scenes can be unloaded");
    auto owned = std::move(*it);
    _extraScenes.erase(it);
    DropScene(std::move(owned));
}

Scene* Engine::FindScene(const std::string& name) const {
    if (_active->name() == name) return _active;
    for (auto& s : _extraScenes)
        if (s->name() == name) return s.get();
    if (_persistent->name() == name) return _persistent;
    return nullptr;
}

std::vector<Scene*> Engine::scenes() const {
    std::vector<Scene*> out{_active};
    for (auto& s : _extraScenes) out.push_back(s.get());
    out.push_back(_persistent);
    return out;
}

void Engine::MoveObjectToScene(SceneObject& obj, Scene& scene) {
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

void Engine::KeepAcrossLoads(SceneObject& obj) {
    SceneObject* root = &obj;
    while (root->_parent) root = root->_parent;
    MoveObjectToScene(*root, *_persistent);
}

namespace detail {
Component& MatchInCopy(const Component& original, SceneObject& copyRoot) {
    const SceneObject& o = original.object();
    for (std::size_t i = 0; i < o.components().size(); ++i)
        if (o.components()[i].get() == &original) return *copyRoot.components().at(i);
    throw std::logic_error("component not found on its own object");
}
}  // namespace detail

}  // namespace Pelk
