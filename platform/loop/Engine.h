#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/fwd.h"
#include "platform/loop/EngineModule.h"
#include "platform/loop/EngineOptions.h"
#include "platform/loop/TickClock.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// Owns every service of one running game: the clock, input, scenes, tasks, tweens, modules, and
/// runs the phases of each frame in order. The object lifetime it hands to core's Lifetime. The
/// app makes one; each test makes a fresh one. Game code reaches it through the static facades.
class Engine {
  public:
    /// An engine of these options with its services and no modules yet (the app or a test adds
    /// them); it becomes the current engine until another is made.
    explicit Engine(EngineOptions options = EngineOptions::Headless());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine that the static facades route to (the last one made and still alive).
    static Engine& Current() { return *EngineContext::Current().engine; }
    /// Whether an engine is current, so that Current would not throw.
    static bool HasCurrent() { return EngineContext::HasCurrent(); }
    /// The engine that runs a scene; throws std::logic_error for a scene that is only built.
    static Engine& Of(const Scene& scene);
    /// The engine that runs a component's scene; for one outside every scene (a template), the
    /// current engine. Throws std::logic_error when there is neither.
    static Engine& Of(const Component& component);
    /// As Of, or nullptr.
    static Engine* Find(const Component& component);

    /// The options it was made with.
    [[nodiscard]] const EngineOptions& options() const { return _options; }
    /// The project settings in force (assets/project.json).
    [[nodiscard]] const ProjectSettings& settings() const;
    /// What the objects of its scenes reach of it.
    [[nodiscard]] EngineContext& context() { return _context; }
    /// Reads assets/project.json again (live reload); throws AssetError and keeps the settings in
    /// force when it is bad. Scenes made after it use the new settings.
    void ReloadSettings();

    /// One frame of `dt` seconds of real time, in this order: input, fixed physics steps,
    /// pending starts, frame events, frame tasks, tweens, late frame, draw, deferred work.
    void Step(float dt);
    /// One displayed frame of `dt` seconds of real time: every game tick of the project's tick
    /// length (`tickTimestep`) that has begun by then, then one draw. The same input gives the same
    /// game at any frame rate: the window and headless runs use this. No tick past number
    /// `lastTick` runs (a replay ends on its recording's last tick); the time stays owed.
    void Advance(float dt, std::int64_t lastTick = INT64_MAX);
    /// Where the frame being drawn lies between the previous tick and the newest: 1 at the newest
    /// (always after Step), less when the ticks have run ahead of the display's clock. Drawing
    /// places moving things that far between their two poses; game logic never needs it.
    [[nodiscard]] float tickFraction() const { return _tickFraction; }
    /// Steps frames of `dt` until `seconds` of real time have passed (at least one frame).
    void RunFor(float seconds, float dt = 1.0f / 60.0f);
    /// Steps `frames` frames of `dt`.
    void RunFrames(int frames, float dt = 1.0f / 60.0f);

    /// @name Game time
    ///@{

    /// Seconds of game time of this frame (of this fixed step, during one).
    [[nodiscard]] float deltaTime() const { return _clock.deltaTime; }
    /// Seconds of real time of this frame.
    [[nodiscard]] float unscaledDeltaTime() const { return _clock.unscaledDeltaTime; }
    /// Seconds of game time since the engine started.
    [[nodiscard]] double time() const { return _clock.time; }
    /// Seconds of real time since the engine started.
    [[nodiscard]] double unscaledTime() const { return _unscaledTime; }
    /// Game seconds per real second; 1 unless set.
    [[nodiscard]] float timeScale() const { return _timeScale; }
    /// 0 stops game time, frame tasks, tweens and physics; negative or NaN reads as 0.
    void SetTimeScale(float s);
    /// Seconds of game time per physics step (the project's `fixedTimestep` at start).
    [[nodiscard]] float fixedDeltaTime() const { return _fixedDeltaTime; }
    /// Sets the physics step, in seconds, for the frames to come.
    void SetFixedDeltaTime(float dt);
    /// Frames run since the engine started.
    [[nodiscard]] std::int64_t frameCount() const { return _clock.frame; }
    /// Asks the main loop to end after this frame (the window's close button, a test).
    void Quit() { _quit = true; }
    /// Whether Quit was called.
    [[nodiscard]] bool quitRequested() const { return _quit; }
    /// True while the fixed physics steps of a frame run.
    [[nodiscard]] bool inFixedStep() const { return _inFixedStep; }
    ///@}

    /// @name Scenes
    ///@{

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
    /// Destroys an additional scene made by CreateScene and its objects, now.
    void UnloadScene(Scene& scene);
    /// The scene of this name (active, persistent or additional), or nullptr.
    [[nodiscard]] Scene* FindScene(const std::string& name) const;
    /// Every scene of the engine: the active one, the persistent one, then the additional ones.
    [[nodiscard]] std::vector<Scene*> scenes() const;
    /// Moves a root object (with everything below it) into another scene.
    void MoveObjectToScene(SceneObject& obj, Scene& scene);
    /// Marks a root object to survive scene loads.
    void KeepAcrossLoads(SceneObject& obj);
    ///@}

    /// @name Objects
    ///@{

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
    /// Destroys one component at the end of the frame; its object stays.
    void Destroy(Component& c);
    /// Destroys now (outside frame walks only: tests, scene teardown).
    void DestroyImmediate(SceneObject& obj);
    ///@}

    /// @name Services
    ///@{

    /// A service of this engine, owned by it for its whole life.
    [[nodiscard]] AssetStore& assets() { return *_assets; }
    [[nodiscard]] TaskScheduler& tasks() { return *_tasks; }
    [[nodiscard]] TweenSystem& tweens() { return *_tweens; }
    [[nodiscard]] Input& input() { return *_input; }
    [[nodiscard]] Log& log() { return *_log; }
    [[nodiscard]] Random& random() { return *_random; }
    [[nodiscard]] Lifetime& lifetime() { return *_lifetime; }
    ///@}
    /// The values this engine keeps for the game it runs: its one-instance references, run flags.
    [[nodiscard]] StateTable& state() { return *_state; }
    ///@{
    /// The size of the screen the game draws to, in pixels (the window's drawable, or the
    /// options' size when headless).
    [[nodiscard]] int screenWidth() const { return _screenWidth; }
    [[nodiscard]] int screenHeight() const { return _screenHeight; }
    ///@}
    /// Sets the screen size in pixels (the window does, when it is resized).
    void SetScreenSize(int w, int h);

    /// Adds a module; hooks run in the order added.
    EngineModule& AddModule(std::unique_ptr<EngineModule> m);
    /// The first module that is an M, or nullptr.
    template <class M>
    [[nodiscard]] M* Module() const {
        for (auto& m : _modules)
            if (auto* t = dynamic_cast<M*>(m.get())) return t;
        return nullptr;
    }

  private:
    /// One frame; the caller (Step, Advance) has made this engine's context the current one.
    void Frame(float dt, bool draw);
    void RunDeferred();
    void DoLoadScene(const std::string& name);
    void DropScene(std::unique_ptr<Scene> s);

    EngineOptions _options;
    FrameClock _clock;
    EngineContext _context;
    std::unique_ptr<AssetStore> _assets;
    std::unique_ptr<Log> _log;
    std::unique_ptr<Random> _random;
    std::unique_ptr<Input> _input;
    std::unique_ptr<TaskScheduler> _tasks;
    std::unique_ptr<TweenSystem> _tweens;
    std::unique_ptr<Lifetime> _lifetime;
    // Goes after the modules and scenes: what they free may still read it.
    std::unique_ptr<StateTable> _state;
    std::vector<std::unique_ptr<EngineModule>> _modules;

    std::unique_ptr<Scene> _persistentOwner;
    std::unique_ptr<Scene> _activeOwner;
    std::vector<std::unique_ptr<Scene>> _extraScenes;
    Scene* _persistent = nullptr;
    Scene* _active = nullptr;
    std::optional<std::string> _pendingLoad;

    double _unscaledTime = 0.0;
    float _timeScale = 1.0f;
    float _fixedDeltaTime = 0.02f;
    double _fixedAccumulator = 0.0;
    TickClock _ticks;
    float _tickFraction = 1.0f;
    bool _inFixedStep = false;
    bool _quit = false;
    int _screenWidth = 540;
    int _screenHeight = 960;
};

}  // namespace Pelk
