#include "game/flow/PoolManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/flow/BulletPoolObject.h"
#include "platform/core/SceneObject.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

class TracerBullet : public BulletPoolObject {
    PELK_COMPONENT(TracerBullet)
};

class Pools : public FlowTesting::FlowTest {
  protected:
    Pools() { Pelk::ComponentType::Register<TracerBullet>(); }

    PoolManager& Make(const std::string& pools) {
        Build(R"({"objects": [{"name": "Pools", "components": [{"type": "PoolManager", "pools": )" + pools +
              "}]}]}");
        Frames(1);
        return *PoolManager::I;
    }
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
    EXPECT_EQ(Copies().size(), 3u);
}

TEST_F(Pools, OnlyTheFirstPoolOfTheExactTypeHandsOut) {
    PoolManager& pools = Make(R"([{"objectTemplate": {"template": "Bullet"}, "poolSize": 1},
                                  {"objectTemplate": {"template": "Bullet"}, "poolSize": 2}])");
    std::vector<BulletPoolObject*> copies = Copies();
    ASSERT_EQ(copies.size(), 3u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pools.GetObject<BulletPoolObject>(), copies[0]);
    EXPECT_FALSE(copies[1]->object().activeSelf());
    EXPECT_FALSE(copies[2]->object().activeSelf());

    // Neither a derived type nor a base type of a pool's template matches it.
    EXPECT_EQ(pools.GetObject<TracerBullet>(), nullptr);
    EXPECT_EQ(pools.GetObject<PoolObject>(), nullptr);
}

TEST_F(Pools, AnEmptyPoolCreatesNothingAndHandsOutNoneWithALogLine) {
    PoolManager& pools = Make(R"([{"objectTemplate": {"template": "Tracer"}, "poolSize": 0},
                                  {"objectTemplate": {"template": "Bullet"}, "poolSize": -2}])");
    EXPECT_TRUE(Copies().empty());
    EXPECT_EQ(pools.GetObject<TracerBullet>(), nullptr);
    EXPECT_TRUE(log().Contains("PoolManager: the pool of TracerBullet has no objects to hand out"));
    EXPECT_EQ(pools.GetObject<BulletPoolObject>(), nullptr);
}

}  // namespace
