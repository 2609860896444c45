/*
 * Makes a component throw in a chosen life event or in a task, and checks that the engine logs it
 * once, disables it and carries on. The throw comes from using a reference to a destroyed object.
 * A second, healthy component counts frames beside it to show that the others still run. The test
 * repeats this for each event name with new objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/FrameTask.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "tests/support/EngineTest.h"

namespace Pelk::Testing {
namespace {

/// Reaches through a reference whose object is gone, in the life event a test picks.
class Brittle final : public Component {
    PELK_COMPONENT(Brittle)
  public:
    std::string failIn;
    Ref<SceneObject> gone;
    void Fail(const char* event) {
        if (failIn == event) (void)gone->name;
    }
    void OnCreate() override { Fail("OnCreate"); }
    void OnEnable() override { Fail("OnEnable"); }
    void OnStart() override {
        Fail("OnStart");
        // "task" matches no event name, so nothing throws until the coroutine resumes a frame
        // later, outside any life event.
        if (failIn == "task") StartTask(FailLater());
    }
    void OnFrame() override { Fail("OnFrame"); }
    void OnLateFrame() override { Fail("OnLateFrame"); }
    void OnPhysicsStep() override { Fail("OnPhysicsStep"); }
    FrameTask FailLater() {
        co_await NextFrame{};
        (void)gone->name;
    }
};

class Counter final : public Component {
    PELK_COMPONENT(Counter)
  public:
    int frames = 0;
    void OnFrame() override { ++frames; }
};

class FaultTest : public EngineTest {};

TEST_F(FaultTest, AThrowingComponentIsLoggedOnceWithItsPathAndTypeAndDisabledWhileTheGameGoesOn) {
    for (const char* event :
         {"OnCreate", "OnEnable", "OnStart", "OnFrame", "OnLateFrame", "OnPhysicsStep", "task"}) {
        SCOPED_TRACE(event);
        engine.log().Clear();
        SceneObject& level = scene().CreateObject("Level");
        SceneObject& row = scene().CreateObject("Row");
        row.transform().SetParent(&level.transform());
        // Inactive while it is set up, so OnCreate and OnEnable run only after failIn and gone are
        // filled in.
        row.SetActive(false);
        auto& brittle = row.AddComponent<Brittle>();
        brittle.failIn = event;
        brittle.gone = &scene().CreateObject("Gone");
        engine.DestroyImmediate(*brittle.gone.Get());
        auto& counter = scene().CreateObject("Counter").AddComponent<Counter>();

        row.SetActive(true);
        // Five frames give a component that was left enabled time to throw and log again.
        Frames(5, 0.02f);

        EXPECT_FALSE(brittle.enabled());
        EXPECT_EQ(counter.frames, 5);
        int lines = 0;
        for (const std::string& line : engine.log().lines())
            if (line.find("Brittle on 'Level/Row' threw") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
        EXPECT_TRUE(engine.log().Contains("destroyed"));
        // Takes Row along as its child, so the next event starts without it.
        engine.DestroyImmediate(level);
    }
}

}  // namespace
}  // namespace Pelk::Testing
