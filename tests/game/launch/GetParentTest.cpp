/*
 * Checks when a ragdoll part leaves a spark on contact, first with a hand-built Contact passed
 * straight to OnContact, then with a ragdoll falling under real physics. Sparks are found by name
 * among the scene's root objects.
 */
#include "platform/physics/Contact.h"
#include "tests/game/launch/CharacterFixture.h"

namespace GameTesting {
namespace {

using GetParentTest = CharacterTest;

TEST_F(GetParentTest, APartSparksAtTheFirstContactPointUnlessTheOtherIsOnItsOwnLayerOrLayer15) {
    CharController& c = SpawnChar({1, 1, 0});
    // A part takes its effect when it first starts: once its ragdoll is shown.
    c.ragdollChar->SetActive(true);
    // A frame of no time starts the parts without letting the ragdoll fall.
    engine.Step(0.0f);
    GetParent& part = *c.ragdollChar->GetComponentInChildren<GetParent>(true);
    ASSERT_EQ(part.effectTemplate.Get(), sparkTemplate);

    SceneObject& wall = scene().CreateObject("Wall");
    auto& collider = wall.AddComponent<BoxCollider>();
    Contact contact;
    contact.collider = &collider;
    contact.contactCount = 2;
    contact.points[0].point = {1, 2, 3};
    contact.points[0].normal = {1, 0, 0};
    // The second point is a decoy: a spark here would fail the position check below.
    contact.points[1].point = {9, 9, 9};
    contact.points[1].normal = {0, 1, 0};

    struct Case {
        int wallLayer, sparks;
    };
    // Sparks from earlier rows stay in the scene, so the expected counts are running totals.
    for (Case k : {Case{kPartLayer, 0}, Case{15, 0}, Case{0, 1}, Case{13, 2}}) {
        wall.SetLayer(k.wallLayer);
        part.OnContact(contact);
        EXPECT_EQ(CountRoots("Spark"), k.sparks) << "wall on layer " << k.wallLayer;
    }
    for (auto& root : scene().roots()) {
        if (root->name != "Spark") continue;
        EXPECT_LT(Vector3::Distance(root->transform().position(), {1, 2, 3}), 1e-5f);
        // The effect's up axis points along the contact normal.
        EXPECT_LT(Vector3::Distance(root->transform().up(), {1, 0, 0}), 1e-5f);
    }
}

TEST_F(GetParentTest, FallingPartsSparkOnTheGroundButNotOnEachOther) {
    CharController& c = SpawnChar({0, 3, 0});
    SceneObject& ground = scene().CreateObject("Ground");
    ground.AddComponent<PlaneCollider>();
    Steps(1);
    c.ragdollChar->SetActive(true);
    // 2 s of falling; the leg starts at height 3.5, well above the ground.
    Steps(100);
    int sparks = CountRoots("Spark");
    EXPECT_GE(sparks, 1);
    for (auto& root : scene().roots()) {
        if (root->name != "Spark") continue;
        // A spark from parts touching in mid-air would sit well above this tolerance.
        EXPECT_NEAR(root->transform().position().y, 0.0f, 0.05f);
    }
}

}  // namespace
}  // namespace GameTesting
