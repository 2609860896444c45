#include <cmath>

#include "platform/core/Log.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace Pelk::Testing {
namespace {

using EventsTest = PhysicsTest;

TEST_F(EventsTest, AContactIsEnteredOncePerPairWithTheApproachSpeed) {
    SceneObject& ground = Ground();
    auto& groundLog = ground.AddComponent<EventLog>();
    // Dropped from 5 m above the touching height: it meets the ground at sqrt(2 g h).
    SceneObject& ball = Ball({0, 5.5f, 0});
    auto& ballLog = ball.AddComponent<EventLog>();
    Steps(150);
    ASSERT_EQ(ballLog.contacts.size(), 1u);
    ASSERT_EQ(groundLog.contacts.size(), 1u);
    const Contact& c = ballLog.contacts[0];
    EXPECT_EQ(c.collider, ground.GetComponent<Collider>());
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(c.relativeVelocity.magnitude(), std::sqrt(2.0f * 9.81f * 5.0f), 0.25f);
    EXPECT_LT(c.relativeVelocity.y, 0.0f);
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-4f);
    // The ground sees the same meeting from its side.
    const Contact& g = groundLog.contacts[0];
    EXPECT_EQ(g.collider, ball.GetComponent<Collider>());
    EXPECT_EQ(g.rigidbody, ball.GetComponent<Rigidbody>());
    EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-5f);
    EXPECT_NEAR(g.GetContact(0).normal.y, -1.0f, 1e-4f);

    // A bouncing ball separates and meets the ground again: a new entry each time.
    ground.GetComponent<Collider>()->bounciness = 1.0f;
    ball.GetComponent<Collider>()->bounciness = 1.0f;
    ground.GetComponent<Collider>()->Refresh();
    ball.GetComponent<Collider>()->Refresh();
    ball.GetComponent<Rigidbody>()->SetPosition({0, 3, 0});
    Steps(150);
    EXPECT_GE(ballLog.contacts.size(), 3u);
}

TEST_F(EventsTest, ATriggerIsEnteredOncePerEntry) {
    Ground();
    SceneObject& gate = Box({0, 2, 0}, {2, 1, 2}, true);
    auto& gateLog = gate.AddComponent<EventLog>();
    SceneObject& ball = Ball({0, 5, 0}, 0.25f);
    auto& ballLog = ball.AddComponent<EventLog>();
    Steps(150);
    // It fell through the volume (triggers never push) and lies on the ground.
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
    ASSERT_EQ(gateLog.triggers.size(), 1u);
    EXPECT_EQ(gateLog.triggers[0], ball.GetComponent<Collider>());
    ASSERT_EQ(ballLog.triggers.size(), 1u);
    EXPECT_EQ(ballLog.triggers[0], gate.GetComponent<Collider>());
    EXPECT_EQ(ballLog.contacts.size(), 1u);  // the ground only

    ball.GetComponent<Rigidbody>()->SetPosition({0, 5, 0});
    Steps(150);
    EXPECT_EQ(gateLog.triggers.size(), 2u);
    // A body resting inside a volume is entered once, not every step.
    ball.GetComponent<Rigidbody>()->SetPosition({0, 2, 0});
    ball.GetComponent<Rigidbody>()->isKinematic = true;
    Steps(100);
    EXPECT_EQ(gateLog.triggers.size(), 3u);
}

TEST_F(EventsTest, TheCollisionMatrixKeepsExcludedLayersApart) {
    PhysicsSettings s = world().settings();
    s.SetLayersCollide(8, 9, false);
    scene().SetPhysics(std::make_unique<PhysicsWorld>(s, &engine.log()));
    SceneObject& ground = Ground();
    ground.SetLayer(9);
    auto& groundLog = ground.AddComponent<EventLog>();
    SceneObject& ball = Ball({0, 2, 0});
    ball.SetLayer(8);
    SceneObject& other = Ball({3, 2, 0});
    Steps(100);
    EXPECT_LT(ball.transform().position().y, -10.0f);
    EXPECT_NEAR(other.transform().position().y, 0.5f, 0.02f);
    ASSERT_EQ(groundLog.contacts.size(), 1u);
    EXPECT_EQ(groundLog.contacts[0].collider, other.GetComponent<Collider>());

    // A layer change takes effect at the next step: the resting ball drops through.
    other.SetLayer(8);
    Steps(50);
    EXPECT_LT(other.transform().position().y, -1.0f);
    EXPECT_EQ(groundLog.contacts.size(), 1u);
}

/// Destroys itself, moves the other object to another layer and copies itself on its first contact.
class Rowdy final : public Component {
    PELK_COMPONENT(Rowdy)
  public:
    bool wild = true;
    void OnContact(const Contact& c) override {
        if (!wild) return;
        wild = false;
        c.object().SetLayer(5);
        Instantiate(object(), Vector3{10, 3, 0}, Quaternion::identity()).GetComponent<Rowdy>()->wild = false;
        object().SetActive(false);
        Destroy(object());
    }
};

TEST_F(EventsTest, HandlersMayDestroyDeactivateCopyAndChangeLayers) {
    SceneObject& ground = Ground();
    auto& groundLog = ground.AddComponent<EventLog>();
    // Three balls land in the same step; the middle one's handler does everything at once.
    Ball({-2, 3, 0}).AddComponent<EventLog>();
    SceneObject& rowdy = Ball({0, 3, 0});
    rowdy.AddComponent<Rowdy>();
    Ball({2, 3, 0}).AddComponent<EventLog>();
    Steps(100);
    EXPECT_EQ(ground.layer(), 5);
    // The copy fell at (10, 3, 0) and came to rest; the original is gone.
    SceneObject* copy = nullptr;
    for (auto& r : scene().roots())
        if (r->GetComponent<Rowdy>()) copy = r.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->transform().position().x, 10.0f, 0.01f);
    EXPECT_NEAR(copy->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(groundLog.contacts.size(), 4u);
}

// Three weightless balls, each joined to the next, the chain folded so that its ends overlap.
// Bodies joined through joints that keep them apart never meet, however far down the chain; a joint
// that lets its bodies collide, or the loss of the joint, lets the two ends meet.
TEST_F(EventsTest, BodiesJoinedThroughJointsThatKeepThemApartNeverMeet) {
    enum class Then { Nothing, MiddleJointCollides, MiddleJointGoes };
    for (Then then : {Then::Nothing, Then::MiddleJointCollides, Then::MiddleJointGoes}) {
        SCOPED_TRACE(static_cast<int>(then));
        const Vector3 at[3] = {{0, 5, 0}, {1, 5, 0}, {0.3f, 5, 0}};
        SceneObject* balls[3];
        for (int i = 0; i < 3; ++i) {
            balls[i] = &Ball(at[i], 0.3f);
            balls[i]->GetComponent<Rigidbody>()->useGravity = false;
        }
        auto& log = balls[0]->AddComponent<EventLog>();
        HingeJoint* joints[2];
        for (int i = 1; i < 3; ++i) {
            joints[i - 1] = &balls[i]->AddComponent<HingeJoint>();
            joints[i - 1]->connectedBody = balls[i - 1]->GetComponent<Rigidbody>();
            joints[i - 1]->useLimits = false;
        }
        joints[1]->enableCollision = then == Then::MiddleJointCollides;
        Steps(5);
        if (then == Then::MiddleJointGoes) {
            EXPECT_TRUE(log.contacts.empty());
            Destroy(*joints[1]);
            Steps(5);
        }
        if (then == Then::Nothing) {
            EXPECT_TRUE(log.contacts.empty());
            // Nothing pushed them apart.
            EXPECT_LT(Vector3::Distance(balls[0]->transform().position(), balls[2]->transform().position()),
                      0.31f);
        } else {
            ASSERT_EQ(log.contacts.size(), 1u);
            EXPECT_EQ(log.contacts[0].collider, balls[2]->GetComponent<Collider>());
        }
        for (SceneObject* b : balls) Destroy(*b);
        Steps(1);
    }
}

/// Throws from its contact handler, as a handler reaching a destroyed object does.
class ThrowsOnContact final : public Component {
    PELK_COMPONENT(ThrowsOnContact)
  public:
    void OnContact(const Contact&) override { throw MissingReferenceError("the target was destroyed"); }
};

TEST_F(EventsTest, AContactHandlerThatThrowsIsDisabledAndTheOtherHandlersStillHear) {
    SceneObject& ground = Ground();
    auto& groundLog = ground.AddComponent<EventLog>();
    SceneObject& ball = Ball({0, 2, 0});
    auto& thrower = ball.AddComponent<ThrowsOnContact>();
    auto& ballLog = ball.AddComponent<EventLog>();
    Steps(100);
    EXPECT_FALSE(thrower.enabled());
    EXPECT_EQ(
        engine.log().Count("error: OnContact of ThrowsOnContact on 'Ball' threw: the target was destroyed; "
                           "the component is disabled"),
        1);
    EXPECT_EQ(groundLog.contacts.size(), 1u);
    EXPECT_EQ(ballLog.contacts.size(), 1u);
}

}  // namespace
}  // namespace Pelk::Testing
