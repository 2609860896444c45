// A scene built in code: an engine with no window, a few objects under one another, a component
// that turns its object, and frames stepped by hand.

#include <cstdio>

#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"

using namespace Pelk;

// A component: a class with PELK_COMPONENT and the life events it needs. The engine calls
// OnFrame once a frame for every live, enabled Spinner.
class Spinner final : public Component {
    PELK_COMPONENT(Spinner)
  public:
    float degreesPerSecond = 90.0f;
    void OnFrame() override { transform().Rotate({0.0f, degreesPerSecond * Time::deltaTime(), 0.0f}); }
};

int main() {
    // A headless engine draws nothing and needs no display: the way tests and tools run it.
    Engine engine(EngineOptions::Headless());
    Scene& scene = engine.activeScene();

    // Objects live in a scene; a child follows its parent.
    SceneObject& table = scene.CreateObject("Table");
    table.transform().SetPosition({0.0f, 1.0f, 0.0f});
    SceneObject& cup = scene.CreateObject("Cup");
    cup.transform().SetParent(&table.transform(), false);
    cup.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});

    // The table turns; the cup, one metre off its centre, goes round with it.
    table.AddComponent<Spinner>();

    // One second of 60 frames: a quarter turn.
    engine.RunFrames(60, 1.0f / 60.0f);

    Vector3 p = cup.transform().position();
    std::printf("after %lld frames the cup is at (%.2f, %.2f, %.2f)\n",
                static_cast<long long>(engine.frameCount()), p.x, p.y, p.z);
    // A quarter turn about the vertical axis takes (1, 1, 0) to (0, 1, -1).
    bool ok = p.x > -0.01f && p.x < 0.01f && p.z < -0.99f && p.z > -1.01f;
    return ok ? 0 : 1;
}
