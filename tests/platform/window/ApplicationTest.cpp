/*
 * Exercises Application's visibility signal: who hears a change, how often and for how long.
 * Handlers are registered through static calls that work on the current engine, so one must exist
 * first; the fixture supplies it, while the last test builds two of its own in turn. SetVisible
 * runs the handlers before it returns, so results are read straight after it.
 */
#include "platform/window/Application.h"

#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "tests/support/EngineTest.h"

namespace Pelk {
namespace {

class ApplicationTest : public Testing::EngineTest {};

struct Listener : Component {
    PELK_COMPONENT(Listener)
  public:
    std::vector<bool>* seen = nullptr;
    void OnCreate() override {
        // Passing the component ties the handler to its life. The pointer is read through this
        // when a change arrives, so a test can set it after AddComponent returns.
        Application::OnVisibilityChanged(*this, [this](bool shown) { seen->push_back(shown); });
    }
};

TEST_F(ApplicationTest, HandlersHearEachChangeOnceInOrder) {
    std::vector<std::string> calls;
    Application::OnVisibilityChanged([&](bool shown) { calls.push_back(shown ? "a shown" : "a hidden"); });
    int b = Application::OnVisibilityChanged(
        [&](bool shown) { calls.push_back(shown ? "b shown" : "b hidden"); });
    EXPECT_TRUE(Application::isVisible());
    Application::SetVisible(true);
    EXPECT_TRUE(calls.empty()) << "already shown";
    Application::SetVisible(false);
    Application::SetVisible(false);
    EXPECT_FALSE(Application::isVisible());
    Application::RemoveVisibilityHandler(b);
    Application::SetVisible(true);
    // Four SetVisible calls hold only two changes, and b is removed between them: two entries for
    // hiding, one for showing.
    EXPECT_EQ(calls, (std::vector<std::string>{"a hidden", "b hidden", "a shown"}));
}

TEST_F(ApplicationTest, AHandlerTiedToADestroyedComponentNeverRuns) {
    std::vector<bool> seen;
    SceneObject& o = scene().CreateObject("Pause");
    o.AddComponent<Listener>().seen = &seen;
    Application::SetVisible(false);
    engine.Destroy(o);
    Frames(1);
    Application::SetVisible(true);
    EXPECT_EQ(seen, (std::vector<bool>{false}));
}

TEST_F(ApplicationTest, AHandlerMayRemoveItselfOrAddAnother) {
    int first = 0, added = 0;
    int id = 0;
    // The id is captured by reference because its value is known only once registration returns.
    id = Application::OnVisibilityChanged([&](bool) {
        ++first;
        Application::RemoveVisibilityHandler(id);
        Application::OnVisibilityChanged([&](bool) { ++added; });
    });
    Application::SetVisible(false);
    Application::SetVisible(true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(added, 1) << "a handler added during a change hears the next one";
}

TEST(ApplicationEngines, EachEngineHasItsOwnHandlers) {
    int heard = 0;
    {
        // Scoped so that this engine and its handler are gone before the next engine starts.
        Engine a(EngineOptions::Headless());
        Application::OnVisibilityChanged([&](bool) { ++heard; });
    }
    Engine b(EngineOptions::Headless());
    Application::SetVisible(false);
    EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace Pelk
