#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Pelk {

class AssetStore;
class TaskScheduler;
class TweenSystem;
class Input;
class Log;
class Random;
struct ProjectSettings;

/// How an engine is made: the app fills it from the command line, tests use Headless().
struct EngineOptions {
    /// No window and no GPU calls.
    bool headless = true;
    /// Where asset files live; defaults to the repository's assets/.
    std::string assetsDir;
    /// Where the preferences store and the analytics outbox live; empty: the user data directory.
    std::string dataDir;
    /// Keeps preferences in memory only (tests).
    bool inMemoryPrefs = false;
    /// Culture name such as "de-DE"; empty: from the environment.
    std::string locale;
    std::uint64_t seed = 0;
    int screenWidth = 540;
    int screenHeight = 960;
    /// Log lines are kept in memory as well as written to standard error.
    bool captureLog = false;
    /// Log lines go to standard error.
    bool echoLog = true;

    static EngineOptions Headless() {
        EngineOptions o;
        o.inMemoryPrefs = true;
        // Tests read numbers the same on every machine, whatever its LANG.
        o.locale = "en-US";
        o.captureLog = true;
        o.echoLog = false;
        return o;
    }
};

/// A subsystem that hooks into the frame loop (physics, drawing, audio, device services).
/// Hooks run in the order the modules were added.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    /// A scene was made; `wantsPhysics` says whether it should get a physics world.
    virtual void OnSceneCreated(Scene&, bool /*wantsPhysics*/) {}
    /// A scene is about to go; its objects are already destroyed.
    virtual void OnSceneDestroyed(Scene&) {}
    /// Right after input is sampled, before anything else of the frame (the UI takes its presses).
    virtual void OnInputSampled() {}
    /// One fixed step of the loop-stepped scene, after the physics-step events.
    virtual void OnFixedStep(Scene&, float /*dt*/) {}
    /// After late-frame events: transform sync for drawing, labels.
    virtual void OnLateFrame() {}
    /// Draws the frame (not called in headless runs).
    virtual void OnDraw() {}
    /// The very end of the frame, after deferred destroys.
    virtual void OnFrameEnd() {}
};

/// Owns every service of one running game: time, input, scenes, tasks, tweens, modules. The app
/// makes one; each test makes a fresh one. Game code reaches it through the static facades.
class Engine {
  public:
    explicit Engine(EngineOptions options = EngineOptions::Headless());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine that the static facades route to (the last one made and still alive).
    static Engine& Current();
    static bool HasCurrent();

    [[nodiscard]] const EngineOptions& options() const { return _options; }
    [[nodiscard]] const ProjectSettings& settings() const;

    // One frame of `dt` seconds of real time, in this order: input, fixed physics steps,
    // pending starts, frame events, frame tasks, tweens, late frame, draw, deferred work.
    void Step(float dt);
    /// Steps frames of `dt` until `seconds` of real time have passed (at least one frame).
    void RunFor(float seconds, float dt = 1.0f / 60.0f);
    /// Steps `frames` frames of `dt`.
    void RunFrames(int frames, float dt = 1.0f / 60.0f);

    // Game time.
    [[nodiscard]] float deltaTime() const { return _deltaTime; }
    [[nodiscard]] float unscaledDeltaTime() const { return _unscaledDeltaTime; }
    /// Seconds of game time since the engine started.
    [[nodiscard]] double time() const { return _time; }
    [[nodiscard]] double unscaledTime() const { return _unscaledTime; }
    [[nodiscard]] float timeScale() const { return _timeScale; }
    /// 0 stops game time, frame tasks, tweens and physics; negative or NaN reads as 0.
    void SetTimeScale(float s);
    [[nodiscard]] float fixedDeltaTime() const { return _fixedDeltaTime; }
    void SetFixedDeltaTime(float dt);
    [[nodiscard]] std::int64_t frameCount() const { return _frameCount; }
    /// Asks the main loop to end after this frame (the window's close button, a test).
    void Quit() { _quit = true; }
    [[nodiscard]] bool quitRequested() const { return _quit; }
    /// True while the fixed physics steps of a frame run.
    [[nodiscard]] bool inFixedStep() const { return _inFixedStep; }

    // Scenes.
    /// The scene that plays (and whose physics the loop steps).
    [[nodiscard]] Scene& activeScene() { return *_active; }
    /// Objects marked to survive scene loads live here.
    [[nodiscard]] Scene& persistentScene() { return *_persistent; }
    /// Loads assets/scenes/NAME.json in place of the active scene at the end of this frame.
    /// Throws AssetError at once when no such scene exists; a scene that fails to load later keeps
    /// the current one and is reported in the log.
    void LoadScene(const std::string& name);
    /// Loads a scene now (start-up and tests); throws AssetError and keeps the current scene.
    void LoadSceneNow(const std::string& name);
    /// A new, empty additional scene (for example a private physics world), kept until unloaded.
    Scene& CreateScene(const std::string& name, SceneOptions options = {});
    void UnloadScene(Scene& scene);
    [[nodiscard]] Scene* FindScene(const std::string& name) const;
    [[nodiscard]] std::vector<Scene*> scenes() const;
    /// Moves a root object (with everything below it) into another scene.
    void MoveObjectToScene(SceneObject& obj, Scene& scene);
    /// Marks a root object to survive scene loads.
    void KeepAcrossLoads(SceneObject& obj);

    // Objects.
    /// Copies an object (a template or a live object) with its children and components; references
    /// inside the copied tree point at the copies. The copy goes under `parent`, or into the active
    /// scene's roots; it keeps the original's local placement.
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    /// As above, placed at a world position and rotation.
    SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    /// Destroys an object (and everything below it) at the end of the frame; `delay` seconds of
    /// game time later when given.
    void Destroy(SceneObject& obj, float delay = 0.0f);
    void Destroy(Component& c);
    /// Destroys now (outside frame walks only: tests, scene teardown).
    void DestroyImmediate(SceneObject& obj);

    // Services.
    [[nodiscard]] AssetStore& assets() { return *_assets; }
    [[nodiscard]] TaskScheduler& tasks() { return *_tasks; }
    [[nodiscard]] TweenSystem& tweens() { return *_tweens; }
    [[nodiscard]] Input& input() { return *_input; }
    [[nodiscard]] Log& log() { return *_log; }
    [[nodiscard]] Random& random() { return *_random; }
    [[nodiscard]] int screenWidth() const { return _screenWidth; }
    [[nodiscard]] int screenHeight() const { return _screenHeight; }
    void SetScreenSize(int w, int h);

    /// Adds a module; hooks run in the order added.
    EngineModule& AddModule(std::unique_ptr<EngineModule> m);
    template <class M>
    [[nodiscard]] M* Module() const {
        for (auto& m : _modules)
            if (auto* t = dynamic_cast<M*>(m.get())) return t;
        return nullptr;
    }

    // Called by SceneObject and Component as objects become live, active or inactive.
    void NotifyActivated(Component& c);
    void NotifyDeactivated(Component& c);
    void QueueStart(Component& c);

  private:
    void RunStarts();
    void RunFrameEvents(std::uint32_t event);
    void RunDeferred();
    void DoLoadScene(const std::string& name);
    void DropScene(std::unique_ptr<Scene> s);
    void DestroyNow(SceneObject& obj);
    void CompactLists();
    SceneObject& Place(std::unique_ptr<SceneObject> obj, Transform* parent, const Vector3* position,
                       const Quaternion* rotation);
    void DestroyComponentNow(Component& c);

    EngineOptions _options;
    std::unique_ptr<ProjectSettings> _settings;
    std::unique_ptr<AssetStore> _assets;
    std::unique_ptr<Log> _log;
    std::unique_ptr<Random> _random;
    std::unique_ptr<Input> _input;
    std::unique_ptr<TaskScheduler> _tasks;
    std::unique_ptr<TweenSystem> _tweens;
    std::vector<std::unique_ptr<EngineModule>> _modules;

    std::unique_ptr<Scene> _persistentOwner;
    std::unique_ptr<Scene> _activeOwner;
    std::vector<std::unique_ptr<Scene>> _extraScenes;
    Scene* _persistent = nullptr;
    Scene* _active = nullptr;

    // Components that implement an event, in the order they started. Entries of destroyed
    // components are cleared to null during a frame and compacted at its end.
    std::vector<Component*> _frameList;
    std::vector<Component*> _lateList;
    std::vector<Component*> _physicsList;
    std::vector<Ref<Component>> _startQueue;
    struct PendingDestroy {
        Ref<SceneObject> obj;
        Ref<Component> comp;
        double at = 0.0;
    };
    std::vector<PendingDestroy> _pendingDestroys;
    std::optional<std::string> _pendingLoad;
    bool _listsDirty = false;

    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    double _time = 0.0;
    double _unscaledTime = 0.0;
    float _timeScale = 1.0f;
    float _fixedDeltaTime = 0.02f;
    double _fixedAccumulator = 0.0;
    std::int64_t _frameCount = 0;
    bool _inFixedStep = false;
    bool _quit = false;
    int _screenWidth = 540;
    int _screenHeight = 960;
    Engine* _previous = nullptr;
};

/// Game time, as game code reads it.
struct Time {
    static float deltaTime() { return Engine::Current().deltaTime(); }
    static float unscaledDeltaTime() { return Engine::Current().unscaledDeltaTime(); }
    static float time() { return static_cast<float>(Engine::Current().time()); }
    static float timeScale() { return Engine::Current().timeScale(); }
    static void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
    static float fixedDeltaTime() { return Engine::Current().fixedDeltaTime(); }
    static std::int64_t frameCount() { return Engine::Current().frameCount(); }
};

/// The screen's size in pixels.
struct Screen {
    static int width() { return Engine::Current().screenWidth(); }
    static int height() { return Engine::Current().screenHeight(); }
};

/// Object operations as game code calls them.
inline SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(original, parent);
}
inline SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent = nullptr) {
    return Engine::Current().Instantiate(original, position, rotation, parent);
}
/// Copies the object of a component and returns the same component on the copy.
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Transform* parent = nullptr);
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Vector3 position,
                                                        Quaternion rotation, Transform* parent = nullptr);
inline void Destroy(SceneObject& obj, float delay = 0.0f) {
    Engine::Current().Destroy(obj, delay);
}
inline void Destroy(Component& c) {
    Engine::Current().Destroy(c);
}
inline void KeepAcrossLoads(SceneObject& obj) {
    Engine::Current().KeepAcrossLoads(obj);
}

namespace detail {
/// The index of a component on its object, and its object's path from its root, so the same
/// component can be found again on a copy.
Component& MatchInCopy(const Component& original, SceneObject& copyRoot);
}  // namespace detail

template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Transform* parent) {
    SceneObject& copy = Engine::Current().Instantiate(original.object(), parent);
    return static_cast<T&>(detail::MatchInCopy(original, copy));
}
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Vector3 position,
                                                        Quaternion rotation, Transform* parent) {
    SceneObject& copy = Engine::Current().Instantiate(original.object(), position, rotation, parent);
    return static_cast<T&>(detail::MatchInCopy(original, copy));
}

}  // namespace Pelk
