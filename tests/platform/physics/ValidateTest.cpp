#include <gtest/gtest.h>

#include "platform/core/Assert.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace Pelk::Testing {
namespace {

// What the engine's own checks catch in physics: a plain build refuses the call and goes on, a
// validate build stops with the message.
class ValidateTest : public PhysicsTest {
  protected:
    ValidateTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ValidateTest, AStaleActorIdIsRefused) {
    SceneObject& ball = Ball({0, 5, 0});
    Steps(1);
    const ActorId stale = ball.GetComponent<Rigidbody>()->actor();
    ASSERT_TRUE(world().backend().Exists(stale));
    engine.DestroyImmediate(ball);
    // Its slot goes to the next body: the old id must not reach it.
    Ball({3, 5, 0});
    Steps(1);
    EXPECT_FALSE(world().backend().Exists(stale)) << "a question about a stale id is answered";
    if constexpr (kValidate) {
        EXPECT_DEATH((void)world().backend().SetVelocity(stale, {1, 0, 0}), "a stale physics id");
    } else {
        EXPECT_FALSE(world().backend().SetVelocity(stale, {1, 0, 0}));
    }
}

/// Steps its own world from its contact handler.
class StepsOnContact final : public Component {
    PELK_COMPONENT(StepsOnContact)
  public:
    int contacts = 0;
    void OnContact(const Contact&) override {
        ++contacts;
        PhysicsWorld::Of(*object().scene())->Step(0.02f);
    }
};

TEST_F(ValidateTest, AWorldSteppedFromItsOwnContactHandlerIsLocked) {
    Ground();
    SceneObject& ball = Ball({0, 0.6f, 0});
    auto& stepper = ball.AddComponent<StepsOnContact>();
    if constexpr (kValidate) {
        EXPECT_DEATH(Steps(10), "a physics world stepped from inside its own step");
    } else {
        const std::int64_t before = world().stepCount();
        Steps(10);
        EXPECT_GT(stepper.contacts, 0);
        EXPECT_EQ(world().stepCount(), before + 10) << "only the loop's own steps ran";
        EXPECT_FALSE(world().locked());
    }
}

}  // namespace
}  // namespace Pelk::Testing
