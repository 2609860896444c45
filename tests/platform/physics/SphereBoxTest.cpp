#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string_view>

#include "platform/physics/bullet/BulletSphereBox.h"
#include "tests/platform/physics/PhysicsFixture.h"

namespace Pelk::Testing {
namespace {

// A sphere and a box in a bare Bullet collision world, met once by its dispatcher: Bullet's own
// general convex test, or that with the sphere-box contacts registered.
struct Pair {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btSphereShape sphereShape;
    btBoxShape boxShape;
    btCollisionObject sphere, box;

    Pair(bool direct, bool boxFirst, btScalar radius, const btVector3& half, const btTransform& boxPose,
         const btVector3& centre)
        : sphereShape(radius), boxShape(half) {
        if (direct) UseSphereBoxContacts(dispatcher);
        sphere.setCollisionShape(&sphereShape);
        sphere.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        box.setCollisionShape(&boxShape);
        box.setWorldTransform(boxPose);
        // The pair's first object is the one added first.
        world.addCollisionObject(boxFirst ? &box : &sphere);
        world.addCollisionObject(boxFirst ? &sphere : &box);
        world.performDiscreteCollisionDetection();
    }
    /// Moves the sphere and meets the pair again.
    void MoveSphere(const btVector3& centre) {
        sphere.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        world.updateAabbs();
        world.performDiscreteCollisionDetection();
    }
    [[nodiscard]] btPersistentManifold* manifold() {
        return dispatcher.getNumManifolds() == 1 ? dispatcher.getManifoldByIndexInternal(0) : nullptr;
    }
    ~Pair() {
        world.removeCollisionObject(&sphere);
        world.removeCollisionObject(&box);
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    /// The contact as seen from the box: normal towards the sphere, point on the box, separation.
    [[nodiscard]] bool Contact(btVector3& normal, btVector3& onBox, btScalar& separation) const {
        if (dispatcher.getNumManifolds() != 1) return false;
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(0);
        if (m->getNumContacts() != 1) return false;
        const btManifoldPoint& p = m->getContactPoint(0);
        const bool boxIsB = m->getBody1() == &box;
        normal = boxIsB ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
        onBox = boxIsB ? p.getPositionWorldOnB() : p.getPositionWorldOnA();
        separation = p.getDistance();
        return true;
    }
};

// Each case against Bullet's general test (GJK, EPA inside), with the pair either way round. The
// box is turned and moved off the origin; its margin (0.04) rounds its edges and corners, for both.
TEST(SphereBoxTest, ContactsAgreeWithBulletsGeneralConvexTest) {
    const btVector3 half(1.0f, 0.5f, 0.75f);
    const btScalar r = 0.3f;
    const btTransform pose(btQuaternion(btVector3(1, 2, 0.5f).normalized(), 0.7f), btVector3(3, -1, 2));
    struct Case {
        const char* name;
        btVector3 local;  // the sphere's centre in the box's frame
        bool touches;
    };
    const Case cases[] = {
        {"outside +x, near", {1.305f, 0.1f, -0.2f}, true},
        {"touching +x", {1.3f, -0.2f, 0.3f}, true},
        {"into -y", {0.2f, -0.72f, 0.1f}, true},
        {"into +z", {-0.4f, 0.2f, 1.0f}, true},
        {"outside, past its reach", {1.4f, 0.0f, 0.0f}, false},
        {"edge x-y", {1.15f, 0.65f, 0.1f}, true},
        {"edge y-z, deep", {0.3f, 0.6f, 0.85f}, true},
        {"corner", {1.12f, -0.62f, 0.87f}, true},
        {"corner, past its reach", {1.25f, 0.75f, 1.0f}, false},
        {"inside near +x", {0.9f, 0.1f, 0.2f}, true},
        {"inside near -x", {-0.88f, -0.1f, 0.1f}, true},
        {"inside near +y", {0.3f, 0.42f, -0.2f}, true},
        {"inside near -y", {-0.2f, -0.4f, 0.3f}, true},
        {"inside near +z", {0.1f, 0.05f, 0.66f}, true},
        {"inside near -z", {0.4f, -0.1f, -0.62f}, true},
    };
    for (const Case& c : cases) {
        for (bool boxFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (boxFirst ? ", box first" : ", sphere first"));
            const btVector3 centre = pose * c.local;
            Pair general(false, boxFirst, r, half, pose, centre);
            Pair direct(true, boxFirst, r, half, pose, centre);
            btVector3 n0(0, 0, 0), p0(0, 0, 0), n1(0, 0, 0), p1(0, 0, 0);
            btScalar d0 = 0, d1 = 0;
            ASSERT_EQ(general.Contact(n0, p0, d0), c.touches);
            ASSERT_EQ(direct.Contact(n1, p1, d1), c.touches);
            if (!c.touches) continue;
            // EPA (a centre inside the core) places its point less closely than GJK: within 3.4 mm here.
            const bool inside = std::string_view(c.name).starts_with("inside");
            EXPECT_NEAR(d1, d0, 1e-4f);
            EXPECT_GT(n1.dot(n0), 0.9999f);
            EXPECT_LT((p1 - p0).length(), inside ? 5e-3f : 1e-4f);
            EXPECT_NEAR(n1.length(), 1.0f, 1e-5f);
        }
    }
}

// The depths themselves, on a box that is not turned, for the cases whose answer is plain.
TEST(SphereBoxTest, DepthAndNormalFollowTheNearestFace) {
    const btVector3 core(0.96f, 0.46f, 0.71f);
    const btTransform pose(btQuaternion::getIdentity(), btVector3(0, 1, 0));
    struct Case {
        btVector3 centre;
        btVector3 normal;
        btScalar separation;
    };
    const Case cases[] = {
        {{1.5f, 1.0f, 0.0f}, {1, 0, 0}, 0.2f},             // outside a face
        {{0.0f, 1.0f + 0.5f + 0.3f, 0.2f}, {0, 1, 0}, 0},  // resting on top
        {{0.0f, 1.4f, 0.0f}, {0, 1, 0}, -0.4f},            // centre inside the core, under the top
        {{0.0f, 1.0f, -0.6f}, {0, 0, -1}, -0.45f},         // nearest the back face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x() << " " << c.centre.y() << " " << c.centre.z());
        SphereBoxContact got = FindSphereBoxContact(c.centre, 0.3f, pose, core, 0.04f);
        EXPECT_NEAR(got.separation, c.separation, 1e-5f);
        EXPECT_LT((got.normal - c.normal).length(), 1e-5f);
        // The point is on the box's surface, and the sphere's surface point lies the gap along the normal.
        EXPECT_LT((got.onBox + got.normal * (got.separation + 0.3f) - c.centre).length(), 1e-5f);
    }
}

// A sphere touches a box at one point: a step's contact takes over the solver's impulse of the
// point it replaces (so the solver starts warm), and the pair holds no other point, nor any once
// the sphere is out of the manifold's reach.
TEST(SphereBoxTest, APairHoldsOnePointAndKeepsItsImpulseWhileTheSphereMovesALittle) {
    const btVector3 half(2.0f, 0.5f, 2.0f);
    const btTransform pose(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0));
    for (bool boxFirst : {false, true}) {
        SCOPED_TRACE(boxFirst ? "box first" : "sphere first");
        Pair pair(true, boxFirst, 0.3f, half, pose, {0, 0.299f, 0});
        btPersistentManifold* m = pair.manifold();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->getNumContacts(), 1);
        m->getContactPoint(0).m_appliedImpulse = 5.0f;
        pair.MoveSphere({0.004f, 0.298f, 0});
        ASSERT_EQ(m->getNumContacts(), 1);
        EXPECT_FLOAT_EQ(m->getContactPoint(0).m_appliedImpulse, 5.0f);
        EXPECT_NEAR(m->getContactPoint(0).getDistance(), -0.002f, 1e-5f);
        // Moved on by more than the manifold's reach: still one point.
        pair.MoveSphere({0.3f, 0.298f, 0.1f});
        ASSERT_EQ(m->getNumContacts(), 1);
        EXPECT_NEAR(m->getContactPoint(0).getPositionWorldOnB().x(), 0.3f, 1e-5f);
        // Lifted past the manifold's reach (the broadphase still pairs them): none.
        pair.MoveSphere({0.3f, 0.32f, 0.1f});
        ASSERT_EQ(pair.manifold(), m);
        EXPECT_EQ(m->getNumContacts(), 0);
    }
}

using SphereOnBoxTest = PhysicsTest;

// A ball rolled along a box's top rolls without slipping or hopping, over the seam between two
// boxes, and falls once it is past the far edge.
TEST_F(SphereOnBoxTest, ABallRollsAlongABoxOverASeamAndOffItsEdge) {
    Box({-2.0f, -0.5f, 0}, {4, 1, 2});
    Box({2.0f, -0.5f, 0}, {4, 1, 2});
    SceneObject& ball = Ball({-3.5f, 0.5f, 0});
    auto& rb = *ball.GetComponent<Rigidbody>();
    Steps(5);
    rb.SetVelocity({2, 0, 0});
    rb.SetAngularVelocity({0, 0, -4});
    float highest = 0, lowest = 1;
    while (ball.transform().position().x < 3.5f && engine.frameCount() < 400) {
        Steps(1);
        highest = std::max(highest, ball.transform().position().y);
        lowest = std::min(lowest, ball.transform().position().y);
    }
    EXPECT_GE(ball.transform().position().x, 3.5f);
    EXPECT_NEAR(highest, 0.5f, 0.01f);
    EXPECT_NEAR(lowest, 0.5f, 0.01f);
    // Rolling: the spin matches the speed at the contact.
    EXPECT_NEAR(rb.angularVelocity().z, -rb.velocity().x / 0.5f, 0.05f * std::fabs(rb.velocity().x) / 0.5f);
    Steps(100);
    EXPECT_LT(ball.transform().position().y, -1.0f);
}

}  // namespace
}  // namespace Pelk::Testing
