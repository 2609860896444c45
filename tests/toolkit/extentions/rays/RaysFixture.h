#pragma once

#include <string>

#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "tests/support/EngineTest.h"

namespace Pelk::Testing {

/// The component the picking queries look for.
class Marker final : public Component {
    PELK_COMPONENT(Marker)
};

/// A headless engine with every module, a main camera at the origin looking along +z, and the
/// pointer in the middle of the screen, so the pointer ray runs straight down the z axis.
class RaysTest : public EngineTest {
  protected:
    RaysTest() {
        InstallDefaultModules(engine);
        SceneObject& o = scene().CreateObject("Main Camera");
        o.tag = "MainCamera";
        mainCamera = &o.AddComponent<Camera>();
        PointAt(engine.screenWidth() / 2.0f, engine.screenHeight() / 2.0f);
    }

    /// Moves the pointer, in pixels from the bottom-left, and steps a frame so that it is sampled.
    void PointAt(float x, float y) {
        engine.input().Push({0.0, InputEvent::Kind::PointerMove, {x, y}, 0});
        Frames(1);
    }

    /// A static box of side `side` at `at`.
    SceneObject& Box(const std::string& name, Vector3 at, const std::string& tag = "Untagged", int layer = 0,
                     float side = 1.0f) {
        SceneObject& o = scene().CreateObject(name);
        o.tag = tag;
        o.SetLayer(layer);
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>().size = {side, side, side};
        return o;
    }

    Camera* mainCamera = nullptr;
};

}  // namespace Pelk::Testing
