/*
 * Builds pools from JSON and checks which copy GetObject returns. Each pool makes its copies up
 * front, hidden and parented to the manager, then hands them out in a circle, switching each one
 * on. The type asked for picks the pool, and destroyed copies drop out of the circle. A pool with
 * nothing left gives null and a log line.
 */
#include "game/flow/PoolManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/flow/BulletPoolObject.h"
#include "platform/core/SceneObject.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

// Adds nothing to its base, so only the exact type can tell the two apart when a pool is looked
// up.
class TracerBullet : public BulletPoolObject {
    PELK_COMPONENT(TracerBullet)
};

class Pools : public FlowTesting::FlowTest {
  protected:
    Pools() { Pelk::ComponentType::Register<TracerBullet>(); }

    // Takes the pool list as a JSON array. The frame lets the manager start, which has to happen
    // before copies are looked for.
    PoolManager& Make(const std::string& pools) {
        Build(R"({"objects": [{"name": "Pools", "components": [{"type": "PoolManager", "pools": )" + pools +
              "}]}]}");
        Frames(1);
        return *PoolManager::I;
    }
    // Passing true is needed because copies start inactive. Tests index the result and expect the
    // order in which copies are handed out.
    std::vector<BulletPoolObject*> Copies() {
        return engine.activeScene().Find("Pools")->GetComponentsInChildren<BulletPoolObject>(true);
    }
};

TEST_F(Pools, CopiesStartHiddenAndAreHandedOutInTurn) {
    PoolManager& pools = Make(R"([{"objectTemplate": {"template": "Bullet"}, "poolSize": 3}])");
    std::vector<BulletPoolObject*> copies = Copies();
    ASSERT_EQ(copies.size(), 3u);
    for (BulletPoolObject* c : copies) {
        EXPECT_FALSE(c->object().activeSelf());
        EXPECT_EQ(c->transform().parent(), &pools.transform());
    }
    for (BulletPoolObject* expected : copies) {
        BulletPoolObject* got = pools.GetObject<BulletPoolObject>();
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(got->object().activeSelf());
    }
    // Round again: the one handed out longest ago, whether or not its user is done with it.
    EXPECT_EQ(pools.GetObject<BulletPoolObject>(), copies[0]);
    // Coming round again reuses a copy; the pool does not grow.
    EXPECT_EQ(Copies().size(), 3u);
}

TEST_F(Pools, OnlyTheFirstPoolOfTheExactTypeHandsOut) {
    PoolManager& pools = Make(R"([{"objectTemplate": {"template": "Bullet"}, "poolSize": 1},
                                  {"objectTemplate": {"template": "Bullet"}, "poolSize": 2}])");
    std::vector<BulletPoolObject*> copies = Copies();
    ASSERT_EQ(copies.size(), 3u);
    // The first pool holds one copy, so it comes back each time, and the second pool of the same
    // type is not used to help out.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pools.GetObject<BulletPoolObject>(), copies[0]);
    EXPECT_FALSE(copies[1]->object().activeSelf());
    EXPECT_FALSE(copies[2]->object().activeSelf());

    // Neither a derived type nor a base type of a pool's template matches it.
    EXPECT_EQ(pools.GetObject<TracerBullet>(), nullptr);
    EXPECT_EQ(pools.GetObject<PoolObject>(), nullptr);
}

// A negative size is treated like zero.
TEST_F(Pools, AnEmptyPoolCreatesNothingAndHandsOutNoneWithALogLine) {
    PoolManager& pools = Make(R"([{"objectTemplate": {"template": "Tracer"}, "poolSize": 0},
                                  {"objectTemplate": {"template": "Bullet"}, "poolSize": -2}])");
    EXPECT_TRUE(Copies().empty());
    EXPECT_EQ(pools.GetObject<TracerBullet>(), nullptr);
    EXPECT_TRUE(log().Contains("PoolManager: the pool of TracerBullet has no objects to hand out"));
    EXPECT_EQ(pools.GetObject<BulletPoolObject>(), nullptr);
}

// The circle closes over the gap: with copy 0 gone from three, the order is 1, 2, 1. A destroy
// still pending counts as gone already.
TEST_F(Pools, DestroyedCopiesAreDroppedAndAnAllDeadPoolHandsOutNone) {
    struct Case {
        std::vector<int> destroyed;
        bool settled;  // the destroys carried out before the hand-outs, or still pending this frame
        std::vector<int> handedOut;
    };
    const Case cases[] = {
        {{0}, true, {1, 2, 1}}, {{1}, true, {0, 2, 0}}, {{2}, false, {0, 1, 0}},
        {{0, 1, 2}, true, {}},  {{0, 1, 2}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.destroyed) + (c.settled ? " settled" : " pending"));
        // Removed at once, so Copies finds the new manager by name and not the one from the last
        // case.
        if (Pelk::SceneObject* old = engine.activeScene().Find("Pools")) engine.DestroyImmediate(*old);
        // Otherwise the line logged by an earlier case could satisfy the check at the end.
        log().Clear();
        PoolManager& pools = Make(R"([{"objectTemplate": {"template": "Bullet"}, "poolSize": 3}])");
        // Held as Ref because some of these objects are destroyed before the list is read again.
        std::vector<Pelk::Ref<BulletPoolObject>> copies;
        for (BulletPoolObject* copy : Copies()) copies.emplace_back(copy);
        for (int k : c.destroyed) engine.Destroy(copies[static_cast<std::size_t>(k)]->object());
        if (c.settled) Frames(1);
        for (int k : c.handedOut)
            EXPECT_EQ(pools.GetObject<BulletPoolObject>(), copies[static_cast<std::size_t>(k)].Get());
        if (c.handedOut.empty()) {
            EXPECT_EQ(pools.GetObject<BulletPoolObject>(), nullptr);
            EXPECT_TRUE(
                log().Contains("PoolManager: the pool of BulletPoolObject has no objects to hand out"));
        }
    }
}

}  // namespace
