/*
 * Checks what course objects do when something touches them: the finish, the back wall, the
 * wheel's trigger and the ground. Some tests call a handler directly with a collider or a
 * hand-made contact, which fixes the order of events exactly; others drop a crate and let the
 * physics steps produce the touch. The outcome is read from layers, the finish list, the wheel's
 * body, or the running flag and active panel. Those last two are static game state, so the ground
 * tests depend on the order in which they set it.
 */
#include "game/course/BackWallHandler.h"
#include "game/course/FinishTrigger.h"
#include "game/course/PlaneHandler.h"
#include "game/course/WheelController.h"
#include "game/screens/UIManager.h"
#include "platform/physics/Contact.h"
#include "tests/game/launch/LaunchSceneFixture.h"

namespace GameTesting {
namespace {

class CourseHandlersTest : public CharacterTest {
  protected:
    /// The screen's one instance, kept from starting: only its finish list is used here.
    UIManager& Screen() {
        SceneObject& obj = scene().CreateObject("Screen");
        auto& ui = obj.AddComponent<UIManager>();
        ui.SetEnabled(false);
        return ui;
    }
    // The path starts below the ragdoll's root and must name an existing part with a collider,
    // since the result is dereferenced unchecked.
    static Collider& Part(CharController& c, const char* path = "mixamorig:Hips") {
        return *c.ragdollChar->transform().Find(path)->object().GetComponent<Collider>();
    }
    // Fills in just the other collider and a count of one, enough to call a handler without a
    // physics step.
    static Contact ContactWith(Collider& other) {
        Contact contact;
        contact.collider = &other;
        contact.contactCount = 1;
        return contact;
    }
    // One entry per body of the ragdoll, so a comparison shows whether the whole character changed
    // layer and not only the part that touched.
    static std::vector<int> Layers(CharController& c) {
        std::vector<int> out;
        for (Rigidbody* b : Bodies(c)) out.push_back(b->object().layer());
        return out;
    }
};

TEST_F(CourseHandlersTest, TheFinishRecordsEachCharacterOnceInOrderOfArrival) {
    UIManager& ui = Screen();
    Arm({-1, 1, 0});
    SceneObject& zone = scene().CreateObject("Finish");
    zone.AddComponent<BoxCollider>().isTrigger = true;
    auto& finish = zone.AddComponent<FinishTrigger>();
    SceneObject& crate = scene().CreateObject("Crate");
    Collider& plain = crate.AddComponent<BoxCollider>();
    CharController& a = SpawnChar({1, 1, 0});
    CharController& b = SpawnChar({3, 1, 0});
    a.Init({});
    b.Init({});

    // A collider that belongs to no character must leave the list empty.
    finish.OnTriggerEntered(plain);
    EXPECT_TRUE(ui.lsChar.empty());
    // The character spawned second arrives first, so the list has to follow arrival and not
    // creation. The later entries use other parts of the same two characters and must add nothing.
    finish.OnTriggerEntered(Part(b, "mixamorig:Hips/Leg"));
    finish.OnTriggerEntered(Part(a));
    finish.OnTriggerEntered(Part(b));
    finish.OnTriggerEntered(Part(a, "mixamorig:Hips/Spine"));
    ASSERT_EQ(ui.lsChar.size(), 2u);
    EXPECT_EQ(ui.lsChar[0], &b);
    EXPECT_EQ(ui.lsChar[1], &a);
    EXPECT_EQ(Layers(a), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(Layers(b), (std::vector<int>{3, 3, 3}));
}

TEST_F(CourseHandlersTest, TheBackWallMovesACharacterToLayer13) {
    Arm({-1, 1, 0});
    SceneObject& wall = scene().CreateObject("BackWall");
    auto& handler = wall.AddComponent<BackWallHandler>();
    SceneObject& crate = scene().CreateObject("Crate");
    // A layer other than 13, so that an unwanted move of the crate would show.
    crate.SetLayer(4);
    CharController& c = SpawnChar({1, 1, 0});
    c.Init({});

    handler.OnContact(ContactWith(crate.AddComponent<BoxCollider>()));
    EXPECT_EQ(crate.layer(), 4);
    EXPECT_EQ(Layers(c), (std::vector<int>{kPartLayer, kPartLayer, kPartLayer}));
    handler.OnContact(ContactWith(Part(c, "mixamorig:Hips/Spine")));
    EXPECT_EQ(Layers(c), (std::vector<int>{13, 13, 13}));
}

TEST_F(CourseHandlersTest, AnythingEnteringTheWheelTriggerReleasesTheWheelOnce) {
    SceneObject& wheel = scene().CreateObject("Wheel");
    wheel.transform().SetPosition({5, 3, 0});
    wheel.AddComponent<SphereCollider>();
    auto& body = wheel.AddComponent<Rigidbody>();
    // Being kinematic holds the wheel up; half a second of steps below confirms that it does not
    // fall on its own.
    body.isKinematic = true;
    SceneObject& trigger = scene().CreateObject("WheelTrigger");
    trigger.transform().SetPosition({0, 1, 0});
    trigger.AddComponent<BoxCollider>().isTrigger = true;
    trigger.AddComponent<WheelController>().rb = &body;
    Steps(25);
    EXPECT_NEAR(wheel.transform().position().y, 3.0f, 1e-5f);

    // Starts above the trigger and falls into it, though it is no character.
    SceneObject& crate = scene().CreateObject("Crate");
    crate.transform().SetPosition({0, 3, 0});
    crate.AddComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
    crate.AddComponent<Rigidbody>();
    Steps(100);
    EXPECT_FALSE(body.kinematic());
    // There is no floor, so a released wheel drops from 3 to below 0 within these two seconds.
    EXPECT_LT(wheel.transform().position().y, 0.0f);
}

using GroundTest = LaunchSceneTest;

TEST_F(GroundTest, TheGroundFailsTheLevelAtItsFirstContactOnly) {
    Build({});
    SceneObject& ground = scene().CreateObject("Ground");
    ground.AddComponent<PlaneCollider>();
    ground.AddComponent<PlaneHandler>();
    // Play must begin before the crate lands, as a contact outside a run does not fail the level.
    StartPlay();
    SceneObject& crate = scene().CreateObject("Crate");
    crate.transform().SetPosition({0, 1, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    Steps(50);
    EXPECT_FALSE(GameManager::isRunning);
    EXPECT_EQ(UIManager::I->GetActivePanel(), UIManager::I->GetPanel().fail.Get());

    // Spent: a later contact, even in a running game, fails nothing.
    GameManager::isRunning = true;
    // Lifts the crate so that it falls and touches the ground a second time.
    crate.GetComponent<Rigidbody>()->SetPosition({0, 2, 0});
    Steps(50);
    EXPECT_TRUE(GameManager::isRunning);
}

TEST_F(GroundTest, AContactBeforeTheRunLeavesThePlaneForTheRealFall) {
    Build({});
    auto& plane = scene().CreateObject("Ground").AddComponent<PlaneHandler>();
    Contact contact;
    contact.collider = &scene().CreateObject("Crate").AddComponent<BoxCollider>();
    contact.contactCount = 1;
    // Armed, then idle: neither contact fails anything or uses the plane up.
    ASSERT_TRUE(GameManager::canStart);
    // The same contact is used throughout; only the game's state changes between the calls.
    plane.OnContact(contact);
    GameManager::canStart = false;
    plane.OnContact(contact);
    EXPECT_EQ(UIManager::I->GetActivePanel(), UIManager::I->GetPanel().mainMenu.Get());

    // Undoes the idle state set above before play is started.
    GameManager::canStart = true;
    StartPlay();
    ASSERT_TRUE(GameManager::isRunning);
    // That this call fails the level proves the two earlier contacts did not use up the plane's
    // single reaction.
    plane.OnContact(contact);
    EXPECT_FALSE(GameManager::isRunning);
    EXPECT_EQ(UIManager::I->GetActivePanel(), UIManager::I->GetPanel().fail.Get());
}

}  // namespace
}  // namespace GameTesting
