#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/fwd.h"

namespace Pelk {

/// A scene's physics world, as the frame loop and scene moves see it. The physics layer
/// implements it; a scene without physics has none.
class ScenePhysics {
  public:
    virtual ~ScenePhysics() = default;
};

/// How an additional scene is made at run time.
struct SceneOptions {
    /// Gives the scene a physics world of its own, stepped only by code.
    bool ownPhysics = false;
};

/// A set of root objects with, optionally, a physics world. The engine owns its scenes.
class Scene {
  public:
    /// A scene of the engine whose context is given; one without a context (a scene that is only
    /// built, as in tests of the loader) never goes live.
    Scene(std::string name, bool live, EngineContext* context = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene's name: its file's name for a loaded scene.
    [[nodiscard]] const std::string& name() const { return _name; }
    /// The objects at the top of its hierarchy, which the scene owns.
    [[nodiscard]] const std::vector<std::unique_ptr<SceneObject>>& roots() const { return _roots; }
    /// Live scenes dispatch life events; a scene still being built (or a template store) does not.
    [[nodiscard]] bool live() const { return _live; }

    /// Creates an empty object at the root of this scene.
    SceneObject& CreateObject(std::string name = "Object");
    /// Takes ownership of a root object (its children come along).
    SceneObject& Adopt(std::unique_ptr<SceneObject> obj);
    /// The first root object with this name, or nullptr.
    [[nodiscard]] SceneObject* Find(const std::string& name) const;

    /// The engine that runs this scene, or nullptr for a scene that is only built.
    [[nodiscard]] EngineContext* context() const { return _context; }

    /// Its physics world, or nullptr.
    [[nodiscard]] ScenePhysics* physics() const { return _physics.get(); }
    /// Gives the scene a physics world, which it owns from then on (the physics module does).
    void SetPhysics(std::unique_ptr<ScenePhysics> p) { _physics = std::move(p); }
    /// True for the scene whose physics world the frame loop steps.
    [[nodiscard]] bool steppedByLoop() const { return _steppedByLoop; }

  private:
    friend class Lifetime;
    friend class Transform;
    friend class SceneObject;
    std::unique_ptr<SceneObject> Release(SceneObject& root);

    std::string _name;
    EngineContext* _context;
    std::vector<std::unique_ptr<SceneObject>> _roots;
    std::unique_ptr<ScenePhysics> _physics;
    bool _live;
    bool _steppedByLoop = false;
};

}  // namespace Pelk
