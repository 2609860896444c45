/*
 * Owns the services, modules and scenes of one running game and drives them frame by frame. Step
 * and Advance make this engine's context current and hand each tick to Frame, which moves the
 * clock, samples input, runs fixed steps, then component events, tasks and tweens, and draws when
 * asked. Destroys and a scene load asked for during a frame wait for RunDeferred near its end.
 * Scenes leave through DropScene, which needs the lifetime service and the modules still in place.
 */
#include "platform/loop/Engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "platform/core/Assets.h"
#include "platform/core/BuildTree.h"
#include "platform/core/FrameTask.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/StateTable.h"
#include "platform/input/Input.h"
#include "platform/tween/TweenSystem.h"

namespace Pelk {

// The order matters: the settings come from the asset store, and Lifetime is built on the task
// scheduler and the clock. The context holds plain pointers to all of these, so it is filled once
// they exist and before any scene is given it.
Engine::Engine(EngineOptions options) : _options(std::move(options)) {
    // A program of this build finds the checkout's assets by itself; elsewhere there are none
    // until a folder is given.
    if (_options.assetsDir.empty()) _options.assetsDir = BuildTreeAssetsFolder().value_or("");
    _assets = std::make_unique<AssetStore>(_options.assetsDir);
    _fixedDeltaTime = _assets->settings().fixedTimestep;
    _log = std::make_unique<Log>(_options.echoLog, _options.captureLog);
    _log->SetVerbose(_options.verboseLog);
    _random = std::make_unique<Random>(_options.seed);
    _input = std::make_unique<Input>();
    _tasks = std::make_unique<TaskScheduler>(_clock);
    _tweens = std::make_unique<TweenSystem>();
    _lifetime = std::make_unique<Lifetime>(*_tasks, _clock);
    _state = std::make_unique<StateTable>();
    _screenWidth = _options.screenWidth;
    _screenHeight = _options.screenHeight;

    _context.engine = this;
    _context.lifetime = _lifetime.get();
    _context.tasks = _tasks.get();
    _context.assets = _assets.get();
    _context.tweens = _tweens.get();
    _context.log = _log.get();
    _context.random = _random.get();
    _context.state = _state.get();
    _context.settings = &_assets->settings();
    _context.clock = &_clock;
    // Stays pushed until the destructor pops it; methods that may run while another engine is
    // current open a Scope of their own.
    EngineContext::Push(_context);

    _persistentOwner = std::make_unique<Scene>("Persistent", true, &_context);
    _persistent = _persistentOwner.get();
    // An empty active scene from the start means `_active` can be used without a null check before
    // anything is loaded.
    _activeOwner = std::make_unique<Scene>("Untitled", true, &_context);
    _active = _activeOwner.get();
    _lifetime->MarkLive(*_active, true);
}

Engine::~Engine() {
    {
        // Another engine may be current by now, and teardown code must reach this one. The block
        // closes the scope before the context itself is popped.
        EngineContext::Scope current(_context);
        // Scenes go while every service still exists: their components may call into them.
        _tasks->Clear();
        for (auto& s : _extraScenes) DropScene(std::move(s));
        _extraScenes.clear();
        DropScene(std::move(_activeOwner));
        DropScene(std::move(_persistentOwner));
        _tweens->KillAll();
        // Modules go after the scenes because DropScene calls OnSceneDestroyed on each of them.
        _modules.clear();
    }
    EngineContext::Pop(_context);
}

Engine& Engine::Of(const Scene& scene) {
    if (EngineContext* c = scene.context(); c && c->engine) return *c->engine;
    throw std::logic_error("scene '" + scene.name() + "' is not run by an engine");
}

// An object's own scene decides first. Without a scene, or with one that has no engine, the
// current context's engine is the fallback, and nullptr when there is none.
Engine* Engine::Find(const Component& component) {
    if (Scene* s = component.object().scene())
        if (EngineContext* c = s->context(); c && c->engine) return c->engine;
    return EngineContext::HasCurrent() ? EngineContext::Current().engine : nullptr;
}

Engine& Engine::Of(const Component& component) {
    if (Engine* e = Find(component)) return *e;
    throw std::logic_error("no engine runs '" + component.name() + "'");
}

const ProjectSettings& Engine::settings() const {
    return _assets->settings();
}

void Engine::ReloadSettings() {
    _assets->ReloadSettings();
    // Also replaces a step set earlier through SetFixedDeltaTime.
    _fixedDeltaTime = _assets->settings().fixedTimestep;
}

void Engine::SetTimeScale(float s) {
    // Zero, negative and non-finite scales all mean a pause: scaled time stands still and no fixed
    // time builds up, while frames, real time and input go on.
    _timeScale = (std::isfinite(s) && s > 0.0f) ? s : 0.0f;
}

void Engine::SetFixedDeltaTime(float dt) {
    // A bad step is ignored and the old one kept; Frame divides by this value and subtracts it in
    // a loop, so it must stay above zero.
    if (std::isfinite(dt) && dt > 0.0f) _fixedDeltaTime = dt;
}

void Engine::SetScreenSize(int w, int h) {
    _screenWidth = std::max(1, w);
    _screenHeight = std::max(1, h);
}

EngineModule& Engine::AddModule(std::unique_ptr<EngineModule> m) {
    // Taken before the move, which leaves `m` empty.
    EngineModule& ref = *m;
    _modules.push_back(std::move(m));
    // A module added late is told of the active scene, as one with its own physics, and of the
    // persistent one, as one without.
    ref.OnSceneCreated(*_active, true);
    ref.OnSceneCreated(*_persistent, false);
    return ref;
}

void Engine::Step(float dt) {
    // The facades that this frame's game code calls reach this engine, whichever was made last.
    EngineContext::Scope current(_context);
    _tickFraction = 1.0f;
    Frame(dt, true);
}

void Engine::Advance(float dt, std::int64_t lastTick) {
    // One scope for every tick of the display's frame, as Step has for its one.
    EngineContext::Scope current(_context);
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    const ProjectSettings& settings = _assets->settings();
    const double tick = settings.tickTimestep;
    // How many ticks are left until the clock reaches `lastTick`; 0 once it is there or past it,
    // so the count handed on is never negative.
    const std::int64_t room = std::max<std::int64_t>(0, lastTick - _clock.frame);
    const int due = _ticks.Add(dt, tick, settings.maximumDeltaTime,
                               static_cast<int>(std::min<std::int64_t>(room, INT_MAX)));
    // Set before the ticks run, so that whatever draws below already reads this frame's fraction.
    _tickFraction = _ticks.fraction(tick);
    // Only the last tick due draws: with three due, the first two only simulate.
    for (int i = 0; i < due; ++i) Frame(static_cast<float>(tick), i + 1 == due);
    // A display faster than the ticks still shows every frame it is given.
    if (due == 0)
        for (auto& m : _modules) m->OnDraw();
}

void Engine::Frame(float dt, bool draw) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    const ProjectSettings& settings = _assets->settings();
    _clock.unscaledDeltaTime = dt;
    // Real time takes the whole `dt`, without the cap or the scale, so input timed by it keeps its
    // pace through slow frames and pauses.
    _unscaledTime += dt;
    // The cap comes before the scale: with a maximum of 0.25, a frame of 1 s at scale 2 gives 0.5
    // s of game time.
    float scaled = std::min(dt, settings.maximumDeltaTime) * _timeScale;
    _clock.deltaTime = scaled;
    _clock.time += scaled;
    ++_clock.frame;
    for (auto& m : _modules) m->OnTickStart();

    // Sampled before the fixed steps and the component events, so both see this frame's input.
    _input->Sample(_unscaledTime);
    for (auto& m : _modules) m->OnInputSampled();

    _fixedAccumulator += scaled;
    // A small tolerance so that frames of exactly one step are not cut short by rounding.
    const double tolerance = 1e-7;
    int steps = 0;
    // Bounds the work of one frame: a maximum of 0.25 with steps of 0.1 allows ceil(2.5) + 1 = 4.
    // Time not used up stays in the accumulator for the next frame.
    const int maxSteps = static_cast<int>(std::ceil(settings.maximumDeltaTime / _fixedDeltaTime)) + 1;
    // With steps of 0.02, a frame of 0.05 runs two and carries about 0.01 over.
    while (_fixedAccumulator + tolerance >= _fixedDeltaTime && steps < maxSteps) {
        _fixedAccumulator -= _fixedDeltaTime;
        ++steps;
        _inFixedStep = true;
        // Code run in a fixed step reads the step's length as the delta time; the frame's own is
        // put back after each step for the events below.
        _clock.deltaTime = _fixedDeltaTime;
        _lifetime->RunFrameEvent(ComponentEvent::PhysicsStep);
        for (auto& m : _modules) m->OnFixedStep(*_active, _fixedDeltaTime);
        _inFixedStep = false;
        _clock.deltaTime = scaled;
    }
    // The tolerance may let a step run slightly early and leave a tiny negative rest, which is
    // dropped here.
    if (_fixedAccumulator < 0.0) _fixedAccumulator = 0.0;

    // Starts come before the Frame event, so a component is set up before its first one. Tasks and
    // tweens follow, and LateFrame comes last to see what all of them changed.
    _lifetime->RunStarts();
    _lifetime->RunFrameEvent(ComponentEvent::Frame);
    _tasks->Resume(_clock.time, _clock.frame);
    _tweens->Advance(scaled);
    _lifetime->RunFrameEvent(ComponentEvent::LateFrame);
    for (auto& m : _modules) m->OnLateFrame();
    // A headless engine has no module that draws, unless one was added to draw offscreen.
    if (draw)
        for (auto& m : _modules) m->OnDraw();
    _log->ClearDebugLines();
    // After drawing, so objects stay whole for everything in the frame. OnFrameEnd then already
    // sees a newly loaded scene.
    RunDeferred();
    for (auto& m : _modules) m->OnFrameEnd();
}

void Engine::RunFor(float seconds, float dt) {
    if (!(dt > 0.0f)) dt = 1.0f / 60.0f;
    double target = _unscaledTime + seconds;
    // Runs at least one step, even for 0 seconds, and whole steps only: 0.05 s in steps of 0.02
    // takes three. The small margin keeps rounding in the sum from adding another.
    do {
        Step(dt);
    } while (_unscaledTime + 1e-9 < target);
}

void Engine::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Engine::RunDeferred() {
    // Destroys (including those whose delay ran out) first, then a pending scene load.
    _lifetime->RunDestroys();
    if (_pendingLoad) {
        // The request is taken out before loading, so a LoadScene called by code that runs during
        // the load stays pending for the next frame instead of being wiped.
        std::string name = std::move(*_pendingLoad);
        _pendingLoad.reset();
        try {
            DoLoadScene(name);
        } catch (const AssetError& e) {
            // No caller is left to catch the error at this point, so it is logged and the current
            // scene plays on. Other kinds of exception pass through.
            _log->Error(std::string("scene \"") + name + "\" was not loaded: " + e.what());
        }
    }
}

SceneObject& Engine::Instantiate(const SceneObject& original, Transform* parent) {
    EngineContext::Scope current(_context);
    return _lifetime->Instantiate(original, parent, *_active, nullptr, nullptr);
}

SceneObject& Engine::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                 Transform* parent) {
    EngineContext::Scope current(_context);
    return _lifetime->Instantiate(original, parent, *_active, &position, &rotation);
}

void Engine::Destroy(SceneObject& obj, float delay) {
    _lifetime->Destroy(obj, delay);
}

void Engine::Destroy(Component& c) {
    _lifetime->Destroy(c);
}

void Engine::DestroyImmediate(SceneObject& obj) {
    EngineContext::Scope current(_context);
    _lifetime->DestroyImmediate(obj);
}

// A wrong name throws here, at the call, but the load itself waits for the end of a frame. A
// second call before then replaces the first.
void Engine::LoadScene(const std::string& name) {
    if (!_assets->HasScene(name))
        throw AssetError("there is no scene \"" + name + "\" (assets/scenes/" + name + ".json)");
    _pendingLoad = name;
}

// Errors in the scene file reach the caller here, unlike in a deferred load, which logs them.
void Engine::LoadSceneNow(const std::string& name) {
    if (!_assets->HasScene(name))
        throw AssetError("there is no scene \"" + name + "\" (assets/scenes/" + name + ".json)");
    EngineContext::Scope current(_context);
    DoLoadScene(name);
}

void Engine::DoLoadScene(const std::string& name) {
    // Build the new scene fully before the current one goes, so a bad file keeps the current one.
    auto fresh = std::make_unique<Scene>(name, false, &_context);
    _assets->BuildScene(name, *fresh);

    std::unique_ptr<Scene> old = std::move(_activeOwner);
    DropScene(std::move(old));

    // The scene's simulation starts as in a fresh process, whatever was played before.
    _random->Seed(_options.seed);
    // Game time runs on across loads; only this mark moves.
    _clock.sceneLoadTime = _clock.time;
    _lifetime->MarkLive(*fresh, true);
    _activeOwner = std::move(fresh);
    _active = _activeOwner.get();
    // Time left over from the old scene would otherwise count towards the new one's first fixed
    // step.
    _fixedAccumulator = 0.0;
    // Modules hear of the scene before its roots are activated, so what they set up for it is
    // there when component code first runs.
    for (auto& m : _modules) m->OnSceneCreated(*_active, true);
    // Starts run in the next frame.
    _lifetime->ActivateRoots(*_active);
}

// Takes ownership and accepts null. Objects are destroyed while the modules still know the scene,
// then the modules let go of it, and only then is its memory freed.
void Engine::DropScene(std::unique_ptr<Scene> s) {
    if (!s) return;
    _lifetime->DestroyAll(*s);
    for (auto& m : _modules) m->OnSceneDestroyed(*s);
    s.reset();
}

// Scenes made here stay through a scene load, which replaces only the active one; UnloadScene or
// the destructor ends them.
Scene& Engine::CreateScene(const std::string& name, SceneOptions options) {
    auto s = std::make_unique<Scene>(name, true, &_context);
    Scene& ref = *s;
    _extraScenes.push_back(std::move(s));
    for (auto& m : _modules) m->OnSceneCreated(ref, options.ownPhysics);
    return ref;
}

void Engine::UnloadScene(Scene& scene) {
    auto it =
        std::find_if(_extraScenes.begin(), _extraScenes.end(), [&](auto& s) { return s.get() == &scene; });
    if (it == _extraScenes.end()) throw std::invalid_argument("only additional scenes can be unloaded");
    // Taken off the list before the teardown, so code run by it can no longer find the scene, and
    // changes it makes to the list cannot upset the iterator.
    auto owned = std::move(*it);
    _extraScenes.erase(it);
    DropScene(std::move(owned));
}

// Names need not be unique: the active scene wins, then additional ones in the order they were
// made, then the persistent one.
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
    _lifetime->MoveToScene(obj, scene);
}

void Engine::KeepAcrossLoads(SceneObject& obj) {
    // The whole tree moves, from its topmost parent down, so siblings and parents of `obj` are
    // kept as well.
    SceneObject* root = &obj;
    while (root->parentObject()) root = root->parentObject();
    MoveObjectToScene(*root, *_persistent);
}

}  // namespace Pelk
