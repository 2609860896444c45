// The life of objects across frames and scene loads: starts, enables, and destroys now or later.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Objects.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ScratchDir.h"

using namespace Pelk;

namespace {

std::vector<std::string> gLife;

class Noted : public Component {
    PELK_COMPONENT(Noted)
  public:
    bool offInCreate = false;
    void OnCreate() override {
        gLife.push_back("create");
        if (offInCreate) object().SetActive(false);
    }
    void OnEnable() override { gLife.push_back("enable"); }
    void OnStart() override { gLife.push_back("start"); }
};

// Each scene it starts in leaves a pop-up that would go in ten seconds, and a spark that goes at
// once: the scene is loaded again long before the pop-up's time.
class PopupMaker : public Component {
    PELK_COMPONENT(PopupMaker)
  public:
    void OnStart() override {
        Destroy(object().scene()->CreateObject("popup"), 10.0f);
        Destroy(object().scene()->CreateObject("spark"), 0.05f);
    }
};

class LifetimeTest : public Testing::EngineTest {
  protected:
    void SetUp() override { gLife.clear(); }
};

TEST_F(LifetimeTest, AComponentDisabledWhileQueuedDoesNotStartUntilEnabled) {
    Noted& n = scene().CreateObject().AddComponent<Noted>();
    n.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(gLife, (std::vector<std::string>{"create", "enable"}));
    n.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(std::count(gLife.begin(), gLife.end(), "start"), 1);
}

TEST_F(LifetimeTest, ACreationThatSwitchesItsObjectOffGivesNoEnable) {
    SceneObject& obj = scene().CreateObject();
    obj.SetActive(false);
    obj.AddComponent<Noted>().offInCreate = true;
    obj.SetActive(true);
    Frames(1);
    EXPECT_EQ(gLife, (std::vector<std::string>{"create"}));
    EXPECT_FALSE(obj.activeSelf());
}

TEST_F(LifetimeTest, ADelayOfWholeFramesEndsOnItsLastFrame) {
    // Five frames of 0.02 s add up to a little less than 0.1 s in floats.
    for (float frame : {0.02f, 1.0f / 60.0f, 0.1f}) {
        SceneObject& obj = scene().CreateObject();
        Ref<SceneObject> ref(obj);
        const int frames = static_cast<int>(std::lround(0.1f / frame) * 3);
        Destroy(obj, 0.3f);
        Frames(frames - 1, frame);
        EXPECT_TRUE(ref) << "frames of " << frame << " s";
        Frames(1, frame);
        EXPECT_FALSE(ref) << "frames of " << frame << " s";
    }
}

TEST(LifetimeAcrossLoads, DelayedDestroysGoWithTheirSceneAndTheWalkStaysShort) {
    Testing::ScratchDir assets{"pelk-lifetime"};
    std::filesystem::create_directories(assets.path() / "scenes");
    std::ofstream(assets / "scenes/Room.json")
        << R"({"objects": [{"name": "Maker", "components": [{"type": "PopupMaker"}]}]})";
    ComponentType::Register<PopupMaker>();
    EngineOptions o = EngineOptions::Headless();
    o.assetsDir = assets.str();
    Engine engine(o);
    engine.LoadSceneNow("Room");
    std::size_t most = 0;
    for (int load = 0; load < 300; ++load) {
        engine.RunFrames(6, 1.0f / 60.0f);
        most = std::max(most, engine.lifetime().pendingDestroys());
        engine.LoadScene("Room");
    }
    engine.RunFrames(6, 1.0f / 60.0f);
    // The pop-up of the scene that is there now; every earlier one went with its scene.
    EXPECT_EQ(engine.lifetime().pendingDestroys(), 1u);
    EXPECT_LE(most, 2u) << "destroys walked at a frame's end";
}

}  // namespace
