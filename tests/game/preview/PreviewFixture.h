/*
 * Gives the preview tests a loaded cannon scene and short ways to drive it and look into it. Tests
 * queue keys, run frames, then find objects by path or count roots by name; the preview's private
 * world and the main one can be read side by side. A separate field visitor replaces a component's
 * list of asset paths without needing a setter on the component.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/preview/Ball.h"
#include "game/preview/Cannon.h"
#include "game/preview/Projection.h"
#include "platform/Install.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"

namespace PreviewTesting {

using namespace Pelk;

/// The "Cannon" scene of the real assets on a fresh headless engine with every module. Frames are
/// one physics step (0.02 s) unless a test asks for others.
class CannonSceneTest : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;

    // The scene comes last because it is built from the modules and components set up before it.
    // No frame has run when a test begins, so a test can still add obstacles before the preview
    // makes its copies.
    CannonSceneTest() : engine(EngineOptions::Headless()) {
        InstallDefaultModules(engine);
        RegisterGameComponents();
        engine.LoadSceneNow("Cannon");
    }

    void Frames(int n, float dt = kStep) { engine.RunFrames(n, dt); }
    // Only queues the event: a frame has to run before the scene sees it, and a key stays down
    // until its release is pushed.
    void Key(int code, bool down) {
        InputEvent e;
        e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        e.key = code;
        engine.input().Push(e);
    }

    // The part before the first slash names a root of the active scene and the rest is looked up
    // below it: "Cannon/Barrel Pivot/Muzzle" finds "Cannon", then "Barrel Pivot/Muzzle". A path
    // without a slash is the root itself. The path must exist, as the checks report a missing part
    // but do not end the function.
    SceneObject& Find(const std::string& path) {
        std::string first = path.substr(0, path.find('/'));
        SceneObject* root = engine.activeScene().Find(first);
        EXPECT_NE(root, nullptr) << first;
        if (first == path) return *root;
        Transform* t = root->transform().Find(path.substr(first.size() + 1));
        EXPECT_NE(t, nullptr) << path;
        return t->object();
    }
    // These accessors search again on every call, so they stay right after the scene is loaded
    // anew.
    Cannon& cannon() { return *Find("Cannon").GetComponent<Cannon>(); }
    Projection& projection() { return *Find("Preview").GetComponent<Projection>(); }
    LineRenderer& line() { return *projection().line(); }
    PhysicsWorld& privateWorld() { return *projection().physicsScene(); }
    PhysicsWorld& mainWorld() { return *PhysicsWorld::Of(engine.activeScene()); }
    /// The obstacles below "Obstacles" in the scene file.
    int ObstacleCount() { return static_cast<int>(Find("Obstacles").transform().childCount()); }

    /// Live roots with this name in every scene (destroyed ones left out).
    int Count(const std::string& name) {
        int n = 0;
        for (Scene* s : engine.scenes())
            for (auto& root : s->roots())
                if (root->name == name && !root->destroyPending()) ++n;
        return n;
    }
    // Unlike Count, this looks in the active scene alone, so a ghost in the preview's own scene is
    // not among the results.
    std::vector<SceneObject*> Roots(const std::string& name) {
        std::vector<SceneObject*> out;
        for (auto& root : engine.activeScene().roots())
            if (root->name == name && !root->destroyPending()) out.push_back(root.get());
        return out;
    }

    Engine engine;
};

/// Fills one list of asset paths of a component through its stored fields, as a template file does.
class ClipListSetter final : public FieldVisitor {
  public:
    ClipListSetter(const char* field, std::vector<std::string> paths)
        : _field(field), _paths(std::move(paths)) {}
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, std::int64_t&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, double&) override {}
    // Elements of a list arrive without a name, which tells them from named fields; they take the
    // paths in order.
    void Field(const char* name, std::string& v) override {
        if (_in && !name) v = _paths[_next++];
    }
    void Field(const char*, Vector2&) override {}
    void Field(const char*, Vector3&) override {}
    void Field(const char*, Vector3Int&) override {}
    void Field(const char*, Quaternion&) override {}
    void Field(const char*, Color&) override {}
    void Field(const char*, RefField&) override {}
    // Returning the number of paths instead of the present size makes the chosen list as long as
    // the replacement; other lists keep theirs.
    std::size_t BeginList(const char* name, std::size_t size) override {
        _in = name && std::string(name) == _field;
        return _in ? _paths.size() : size;
    }
    void EndList() override { _in = false; }
    void BeginRecord(const char*) override {}
    void EndRecord() override {}
    bool WantsAssets() const override { return _in; }

  private:
    std::string _field;
    std::vector<std::string> _paths;
    bool _in = false;
    // Never set back to zero, so one setter serves one pass over one component.
    std::size_t _next = 0;
};

}  // namespace PreviewTesting
