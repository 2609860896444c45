#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tests/support/EngineTest.h"

namespace Pelk::Testing {
namespace {

std::vector<int> gSeen;

/// Destroys its victim at once from its frame event, then counts frames.
class Hasty final : public Component {
    PELK_COMPONENT(Hasty)
  public:
    Ref<SceneObject> victim;
    int id = 0;
    void OnFrame() override {
        gSeen.push_back(id);
        if (SceneObject* v = victim.Get()) engine().DestroyImmediate(*v);
    }
    Engine& engine() { return Engine::Of(*this); }
};

// The frame lists are locked while they are walked: DestroyImmediate from a frame event waits for
// the end of the frame in a plain build and stops a validate build.
TEST(ValidateLifetime, DestroyImmediateDuringAWalkOfFrameEventsIsLocked) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine engine(EngineOptions::Headless());
    gSeen.clear();
    auto add = [&](int id) -> Hasty& {
        auto& h = engine.activeScene().CreateObject("h" + std::to_string(id)).AddComponent<Hasty>();
        h.id = id;
        return h;
    };
    Hasty& first = add(1);
    Hasty& second = add(2);
    add(3);
    first.victim = &second.object();
    if constexpr (kValidate) {
        EXPECT_DEATH(engine.RunFrames(2), "DestroyImmediate during a walk of frame events");
    } else {
        engine.RunFrames(2);
        EXPECT_EQ(gSeen, (std::vector<int>{1, 3, 1, 3})) << "the walk went on past the destroyed one";
        EXPECT_EQ(engine.activeScene().Find("h2"), nullptr);
    }
}

}  // namespace
}  // namespace Pelk::Testing
