/*
 * Casts rays along the z axis through a fixed row of four boxes and checks which are reported, in
 * what order and how far away. The constructor builds the row and runs one step before any ray is
 * cast. Whether triggers count is a setting of the world, not of the ray, so the tests that depend
 * on it set it first, while mask and distance go with each call.
 */
#include "platform/physics/Physics.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace Pelk::Testing {
namespace {

class QueriesTest : public PhysicsTest {
  protected:
    QueriesTest() {
        // Along +z from the origin: a box on layer 2 (faces 1.5), a trigger (2.5), a kinematic
        // wall (4.5) and a box on layer 7 (7.5).
        hidden = &Box({0, 0, 2}, {1, 1, 1});
        hidden->SetLayer(2);
        trigger = &Box({0, 0, 3}, {1, 1, 1}, true);
        wall = &Box({0, 0, 5}, {1, 1, 1});
        wall->AddComponent<Rigidbody>().isKinematic = true;
        far = &Box({0, 0, 8}, {1, 1, 1});
        far->SetLayer(7);
        Steps(1);
    }
    // A miss gives nullptr, so a table row can expect nothing by naming nullptr.
    SceneObject* Nearest(float maxDistance, std::uint32_t mask) {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, maxDistance, mask) ? hit.object() : nullptr;
    }
    SceneObject* hidden;
    SceneObject* trigger;
    SceneObject* wall;
    SceneObject* far;
};

TEST_F(QueriesTest, NearestHitHonoursMaskDistanceAndTheTriggerSetting) {
    struct Case {
        bool triggers;
        float maxDistance;
        std::uint32_t mask;
        SceneObject* want;
    };
    const std::uint32_t all = Physics::AllLayers, standard = Physics::DefaultRaycastLayers;
    // The distances straddle a near face: 4 stops short of the wall at 4.5 and 4.6 reaches it, as
    // 2.4 and 2.6 do for the trigger at 2.5. The box on layer 2 appears only with all layers, and
    // the mask 1u << 7 passes over the three nearer boxes.
    const Case cases[] = {
        {true, 100, standard, trigger},  {true, 100, all, hidden},        {false, 100, standard, wall},
        {false, 4, standard, nullptr},   {false, 4.6f, standard, wall},   {true, 100, 1u << 7, far},
        {true, 2.4f, standard, nullptr}, {true, 2.6f, standard, trigger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.triggers << " " << c.maxDistance << " " << c.mask);
        world().SetQueriesHitTriggers(c.triggers);
        EXPECT_EQ(Nearest(c.maxDistance, c.mask), c.want);
    }
    world().SetQueriesHitTriggers(false);
    RaycastHit hit;
    // The direction has length 2, yet the distance below is 4.5 and not 2.25: distances are in
    // world units, whatever the length of the direction.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, wall->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform(), &wall->transform());
}

TEST_F(QueriesTest, AllHitsComeNearestFirstWithinTheDistance) {
    world().SetQueriesHitTriggers(true);
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object(), trigger);
    EXPECT_EQ(hits[1].object(), wall);
    EXPECT_EQ(hits[2].object(), far);
    // A reach of 5 ends before the far box's face at 7.5, leaving the trigger and the wall.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 5.0f).size(), 2u);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100.0f, Physics::AllLayers).size(), 4u);
    world().SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 2u);
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, -1}).empty());
    // A moved collider is found where it now stands.
    far->transform().SetPosition({0, 0, -3});
    // No step runs between the move and this ray, so the query itself has to pick up the new
    // transform.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, -1}).size(), 1u);
}

TEST_F(QueriesTest, BadRaysHitNothing) {
    RaycastHit hit;
    // A direction of zero length, a NaN in the origin and a negative distance each count as a
    // miss.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({NAN, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1.0f));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 0}).empty());
}

}  // namespace
}  // namespace Pelk::Testing
