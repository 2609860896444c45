#include <cmath>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace Pelk::Testing {
namespace {

using BodiesTest = PhysicsTest;

TEST_F(BodiesTest, ADroppedSphereComesToRestOnTheGround) {
    // The endless plane and a large flat box both hold it.
    for (bool plane : {true, false}) {
        SCOPED_TRACE(plane ? "plane" : "box");
        SceneObject& ground = plane ? Ground() : Box({0, -0.5f, 0}, {200, 1, 200});
        SceneObject& ball = Ball({0, 5, 0});
        Steps(200);
        EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
        EXPECT_LT(ball.GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
        engine.DestroyImmediate(ball);
        engine.DestroyImmediate(ground);
    }
}

// A collider without a body, moved by code after it was built: the world takes its new place (the
// ball on it falls) and a body dropped there rests on it.
TEST_F(BodiesTest, AStaticColliderMovedByCodeIsWhereItWasMovedTo) {
    SceneObject& shelf = Box({0, 0, 0}, {2, 0.2f, 2});
    SceneObject& first = Ball({0, 1, 0});
    Steps(100);
    ASSERT_NEAR(first.transform().position().y, 0.6f, 0.02f);
    shelf.transform().SetPosition({10, 0, 0});
    shelf.transform().SetRotation(Quaternion::Euler(0, 45, 0));
    SceneObject& second = Ball({10, 1, 0});
    Steps(100);
    EXPECT_LT(first.transform().position().y, -5.0f) << "the shelf left from under it";
    EXPECT_NEAR(second.transform().position().y, 0.6f, 0.02f);
}

TEST_F(BodiesTest, PushModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float want;  // x velocity after one step for a push of 10 on 2 kg
    };
    const Case cases[] = {{ForceMode::Force, 10.0f / 2.0f * kStep},
                          {ForceMode::Acceleration, 10.0f * kStep},
                          {ForceMode::Impulse, 10.0f / 2.0f},
                          {ForceMode::VelocityChange, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SceneObject& o = Ball({0, 10, 0}, 0.5f, 2.0f);
        auto& rb = *o.GetComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetDrag(0, 0);
        rb.AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb.velocity().x, c.want, 1e-4f);
        EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
        // A force lasts one step only.
        Steps(1);
        EXPECT_NEAR(rb.velocity().x, c.want, 1e-4f);
        engine.DestroyImmediate(o);
    }
}

TEST_F(BodiesTest, ExplosionFallsOffLinearlyToTheRadius) {
    struct Case {
        float distance;
        float want;  // speed after an impulse of strength 10 with radius 4 on 1 kg
    };
    const Case cases[] = {{1.0f, 7.5f}, {3.0f, 2.5f}, {4.0f, 0.0f}, {6.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        SceneObject& o = Ball({c.distance, 10, 0});
        auto& rb = *o.GetComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.AddExplosionPush(10.0f, {0, 10, 0}, 4.0f, 0.0f, ForceMode::Impulse);
        EXPECT_NEAR(rb.velocity().x, c.want, 1e-4f);
        EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-5f);
        engine.DestroyImmediate(o);
    }
    // The upward bias lowers the centre, tilting the push upwards.
    SceneObject& o = Ball({2, 10, 0});
    auto& rb = *o.GetComponent<Rigidbody>();
    rb.AddExplosionPush(10.0f, {0, 10, 0}, 4.0f, 2.0f, ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().x, rb.velocity().y, 1e-4f);
    EXPECT_NEAR(rb.velocity().magnitude(), 5.0f, 1e-4f);
}

TEST_F(BodiesTest, AKinematicBodyHoldsUntilReleasedThenFalls) {
    Ground();
    SceneObject& wheel = Ball({0, 5, 0});
    auto& rb = *wheel.GetComponent<Rigidbody>();
    rb.isKinematic = true;
    Steps(50);
    EXPECT_FLOAT_EQ(wheel.transform().position().y, 5.0f);
    // Code moves a held body; the move reaches the world before the next step.
    wheel.transform().SetPosition({1, 6, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(rb.position().y, 6.0f);
    // Released by clearing the flag.
    rb.isKinematic = false;
    Steps(10);
    EXPECT_LT(wheel.transform().position().y, 5.9f);
    Steps(200);
    EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.02f);
}

// A fast body sweeps against static colliders and kinematic bodies wherever the broadphase keeps
// them: a collider long still, a collider code has just moved, a kinematic body code moves every
// step, and a collider made in the frame of the throw. Each case has its own lane;
// the ball crosses its wall's place in the first step. With many other still colliders about, a
// sweep looks only among the colliders its body is paired with: the same walls stop the balls.
TEST_F(BodiesTest, AFastBallStopsAtAThinWallWhereverTheWallIsKept) {
    enum Wall { Still, JustMoved, Kinematic, JustMade, kCases };
    for (int others : {0, 20}) {
        SCOPED_TRACE(others);
        std::vector<SceneObject*> made;
        for (int i = 0; i < others; ++i)
            made.push_back(&Box({-50.0f - 3.0f * static_cast<float>(i), 0, 0}, {1, 1, 1}));
        auto lane = [](int kind, float x) { return Vector3{x, 2.0f, 20.0f * static_cast<float>(kind)}; };
        SceneObject* walls[kCases] = {};
        Rigidbody* balls[kCases] = {};
        auto makeWall = [&](int kind, Vector3 at) {
            walls[kind] = &Box(at, {0.05f, 4.0f, 4.0f});
            made.push_back(walls[kind]);
            if (kind == Kinematic) walls[kind]->AddComponent<Rigidbody>().isKinematic = true;
        };
        for (int kind = 0; kind < kCases; ++kind) {
            if (kind != JustMade)
                makeWall(kind, kind == Still ? lane(kind, 2) : lane(kind, 2) + Vector3{0, 0, 8});
            auto& rb = *Ball(lane(kind, 0), 0.1f).GetComponent<Rigidbody>();
            rb.useGravity = false;
            balls[kind] = &rb;
            made.push_back(&rb.object());
        }
        Steps(10);
        makeWall(JustMade, lane(JustMade, 2));
        walls[JustMoved]->transform().SetPosition(lane(JustMoved, 2));
        walls[Kinematic]->transform().SetPosition(lane(Kinematic, 2));
        for (Rigidbody* rb : balls) rb->SetVelocity({150, 0, 0});
        for (int i = 0; i < 10; ++i) {
            walls[Kinematic]->transform().SetPosition(lane(Kinematic, 2) +
                                                      Vector3{0, 0, 0.001f * static_cast<float>(i)});
            Steps(1);
        }
        for (int kind = 0; kind < kCases; ++kind) {
            SCOPED_TRACE(kind);
            EXPECT_LT(balls[kind]->position().x, 2.0f);
        }
        for (SceneObject* o : made) Destroy(*o);
        Steps(1);
    }
}

TEST_F(BodiesTest, NonFiniteInputIsRefusedWithOneLogLine) {
    SceneObject& o = Ball({0, 5, 0});
    auto& rb = *o.GetComponent<Rigidbody>();
    Steps(1);
    const float nan = std::nanf("");
    const float inf = INFINITY;
    engine.log().Clear();
    rb.AddForce({nan, 0, 0}, ForceMode::Impulse);
    rb.SetVelocity({0, inf, 0});
    rb.AddExplosionPush(nan, {}, 1, 0, ForceMode::Impulse);
    rb.SetPosition({0, nan, 0});
    rb.SetMass(-1.0f);
    EXPECT_EQ(engine.log().lines().size(), 5u);
    for (const auto& line : engine.log().lines()) EXPECT_NE(line.find("refused"), std::string::npos) << line;
    // A static collider moved to a non-finite place stays where it was.
    SceneObject& wall = Box({5, 0, 0}, {1, 1, 1});
    Steps(1);
    engine.log().Clear();
    wall.transform().SetPosition({inf, 0, 0});
    Steps(3);
    EXPECT_EQ(engine.log().lines().size(), 1u);
    Steps(50);
    EXPECT_TRUE(o.transform().position().IsFinite());
    EXPECT_TRUE(rb.velocity().IsFinite());
    EXPECT_FLOAT_EQ(rb.mass, 1.0f);
}

TEST_F(BodiesTest, BadSizesAndMassesAreAssetErrors) {
    struct Case {
        const char* component;
        const char* want;
    };
    const Case cases[] = {
        {R"({"type": "Rigidbody", "mass": 0})", "mass: 0 is outside the allowed 0.0001 to 10000"},
        {R"({"type": "Rigidbody", "mass": -2})", "mass: -2 is outside"},
        {R"({"type": "Rigidbody", "mass": 1e-30})", "mass: 1e-30 is outside"},
        {R"({"type": "Rigidbody", "mass": 3e38})", "mass: 3e+38 is outside"},
        {R"({"type": "Rigidbody", "mass": 1e39})", "mass: expected a finite number"},
        {R"({"type": "BoxCollider", "size": [1, 0, 1]})", "size: 0 is outside"},
        {R"({"type": "BoxCollider", "size": [1, 3e38, 1]})", "size: 3e+38 is outside"},
        {R"({"type": "SphereCollider", "radius": -0.5})", "radius: -0.5 is outside"},
        {R"({"type": "SphereCollider", "radius": 3e38})", "radius: 3e+38 is outside"},
        {R"({"type": "CapsuleCollider", "height": 0})", "height: 0 is outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        Scene target("t", false);
        std::string text = std::string(R"({"objects": [{"components": [)") + c.component + "]}]}";
        try {
            engine.assets().BuildFromText(text, "assets/scenes/Bad.json", target);
            ADD_FAILURE() << "loaded without an error";
        } catch (const AssetError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("/objects/0/components/0"), std::string::npos) << what;
            EXPECT_NE(what.find(c.want), std::string::npos) << what;
        }
    }
    Scene good("t", false);
    engine.assets().BuildFromText(
        R"({"objects": [{"components": [{"type": "Rigidbody", "mass": 3}, {"type": "SphereCollider", "radius": 2}]}]})",
        "assets/scenes/Good.json", good);
    EXPECT_FLOAT_EQ(good.roots()[0]->GetComponent<Rigidbody>()->mass, 3.0f);
}

TEST_F(BodiesTest, CopiesDeactivationAndDestroyChangeTheWorldsBodies) {
    Ground();
    SceneObject& ball = Ball({0, 5, 0});
    Steps(1);
    const int before = world().actorCount();
    SceneObject& copy = Instantiate(ball, Vector3{3, 5, 0}, Quaternion::identity());
    Steps(1);
    EXPECT_EQ(world().actorCount(), before + 1);
    ActorId a = ball.GetComponent<Rigidbody>()->actor();
    ActorId b = copy.GetComponent<Rigidbody>()->actor();
    EXPECT_TRUE(a.valid() && b.valid() && !(a == b));
    // The copy has a body of its own: pushing it leaves the original alone.
    copy.GetComponent<Rigidbody>()->AddForce({5, 0, 0}, ForceMode::VelocityChange);
    Steps(5);
    EXPECT_NEAR(ball.transform().position().x, 0.0f, 1e-5f);
    EXPECT_GT(copy.transform().position().x, 3.3f);

    copy.SetActive(false);
    EXPECT_EQ(world().actorCount(), before);
    copy.SetActive(true);
    Steps(1);
    EXPECT_EQ(world().actorCount(), before + 1);
    Destroy(copy);
    Steps(1);
    EXPECT_EQ(world().actorCount(), before);
    // A collider left without its body becomes static where it is.
    Destroy(*ball.GetComponent<Rigidbody>());
    Steps(1);
    Vector3 at = ball.transform().position();
    Steps(50);
    EXPECT_EQ(world().actorCount(), before);
    EXPECT_EQ(ball.transform().position(), at);
}

TEST_F(BodiesTest, ABodyThrownOutOfTheWorldIsPutBackStoppedAndLoggedOnce) {
    // In the air and out of its path: a sweep that meets something stops the first step short.
    SceneObject& thrown = Ball({0, 50, 0});
    SceneObject& left = Ball({-2, 50, 0});
    SceneObject& right = Ball({0, 50, -3});
    auto& rb = *thrown.GetComponent<Rigidbody>();
    Steps(2);
    Vector3 before = thrown.transform().position();
    engine.log().Clear();
    // Finite but absurd: the ball would cross the world in a hundredth of a second.
    rb.AddForce({3e8f, 1e8f, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_EQ(world().resetCount(), 1);
    EXPECT_EQ(PhysicsResets(engine), 1);
    EXPECT_LT((thrown.transform().position() - before).magnitude(), 0.01f);
    EXPECT_LT(rb.velocity().magnitude(), 0.25f) << "stopped, then one step of gravity";
    ASSERT_EQ(engine.log().lines().size(), 1u);
    EXPECT_NE(engine.log().lines()[0].find("'Ball' left the world"), std::string::npos)
        << engine.log().lines()[0];
    // Again, and with the biggest float: counted each time, logged once.
    rb.AddForce({0, 3.4e38f, 0}, ForceMode::Impulse);
    Steps(30);
    EXPECT_EQ(world().resetCount(), 2);
    EXPECT_EQ(engine.log().lines().size(), 1u);
    for (SceneObject* o : {&thrown, &left, &right}) {
        EXPECT_TRUE(o->transform().position().IsFinite());
        EXPECT_LT(o->transform().position().magnitude(), 60.0f);
        EXPECT_TRUE(o->GetComponent<Rigidbody>()->velocity().IsFinite());
    }
}

// A free body keeps its angular momentum. A long box spun about a slanted axis wobbles (its spin
// axis moves as it turns, so the solver's gyroscopic step must stay on for it); a ball's spin, the
// same about every axis, stays as it was without that step.
TEST_F(BodiesTest, AFreeSpinningBodyKeepsItsAngularMomentum) {
    const Vector3 size{1.0f, 0.2f, 0.3f};
    SceneObject& rod = Box({0, 10, 0}, size);
    auto& spun = rod.AddComponent<Rigidbody>();
    SceneObject& ball = Ball({5, 10, 0});
    auto& rolled = *ball.GetComponent<Rigidbody>();
    for (Rigidbody* rb : {&spun, &rolled}) {
        rb->useGravity = false;
        rb->SetDrag(0, 0);
    }
    Steps(1);
    const Vector3 spin{3, 4, 1};
    spun.SetAngularVelocity(spin);
    rolled.SetAngularVelocity(spin);
    // The box's moments about its own axes (mass 1).
    const Vector3 moments = Vector3{size.y * size.y + size.z * size.z, size.x * size.x + size.z * size.z,
                                    size.x * size.x + size.y * size.y} *
                            (1.0f / 12.0f);
    auto momentum = [&] {
        Quaternion q = spun.rotation();
        Vector3 local = Quaternion::Inverse(q) * spun.angularVelocity();
        return q * Vector3::Scale(moments, local);
    };
    const Vector3 start = momentum();
    Steps(100);
    EXPECT_GT(Vector3::Distance(spun.angularVelocity(), spin), 1.0f);  // it does wobble
    // Bullet's implicit step loses a tenth here; without it the momentum turns away with the box.
    EXPECT_LT(Vector3::Distance(momentum(), start), 0.25f * start.magnitude());
    EXPECT_LT(Vector3::Distance(rolled.angularVelocity(), spin), 1e-4f);
}

}  // namespace
}  // namespace Pelk::Testing
