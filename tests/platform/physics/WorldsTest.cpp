#include <cmath>
#include <cstring>

#include "tests/platform/physics/PhysicsFixture.h"
#include "tests/support/RagdollRig.h"

namespace Pelk::Testing {
namespace {

float WorstDrift(const std::vector<SceneObject*>& parts) {
    float worst = 0;
    for (SceneObject* p : parts)
        if (Joint* j = p->GetComponent<Joint>()) {
            Vector3 a, b;
            EXPECT_TRUE(j->GetAnchors(a, b)) << p->name;
            worst = std::max(worst, Vector3::Distance(a, b));
        }
    return worst;
}

using WorldsTest = PhysicsTest;

TEST_F(WorldsTest, ARagdollHoldsTogetherThroughALongFallAndAHardLanding) {
    Ground();
    auto parts = BuildRagdoll(scene(), {0, 120, 0});
    // Thrown sideways and tumbling: it falls for about 5 s and lands at some 48 m/s.
    for (SceneObject* p : parts) {
        p->GetComponent<Rigidbody>()->SetVelocity({6, 0, 2});
        p->GetComponent<Rigidbody>()->SetAngularVelocity({1, 2, 0.5f});
    }
    Steps(1);
    int joints = 0;
    for (SceneObject* p : parts)
        if (Joint* j = p->GetComponent<Joint>(); j && j->joint().valid()) ++joints;
    EXPECT_EQ(joints, 10);
    float worstInFlight = 0, worstAtLanding = 0;
    for (int i = 0; i < 300; ++i) {
        Steps(1);
        float& worst = parts[0]->transform().position().y > 3.0f ? worstInFlight : worstAtLanding;
        worst = std::max(worst, WorstDrift(parts));
    }
    Steps(100);
    EXPECT_LT(worstInFlight, 0.05f);
    // The impact stretches the joints for a few steps at most; then they pull the parts home.
    EXPECT_LT(worstAtLanding, 0.3f);
    EXPECT_LT(WorstDrift(parts), 0.02f);
    for (SceneObject* p : parts) {
        SCOPED_TRACE(p->name);
        Vector3 at = p->transform().position();
        EXPECT_GT(at.y, -0.01f);
        EXPECT_LT(at.y, 1.0f);
        // Transforms follow their bodies through the bone hierarchy.
        EXPECT_LT(Vector3::Distance(at, p->GetComponent<Rigidbody>()->position()), 1e-4f);
    }
}

TEST_F(WorldsTest, EqualInputsGiveBitIdenticalPosesAfter500Steps) {
    auto run = [] {
        Engine e(EngineOptions::Headless());
        InstallPhysics(e);
        Scene& s = e.activeScene();
        SceneObject& g = s.CreateObject("Ground");
        g.AddComponent<PlaneCollider>();
        auto parts = BuildRagdoll(s, {0, 4, 0});
        for (int i = 0; i < 6; ++i) {
            SceneObject& b = s.CreateObject("Ball");
            b.transform().SetPosition(
                {0.3f * static_cast<float>(i) - 0.8f, 6.0f + static_cast<float>(i), 0.1f});
            b.AddComponent<SphereCollider>().radius = 0.2f;
            b.AddComponent<Rigidbody>();
        }
        parts[0]->GetComponent<Rigidbody>()->AddForce({30, 0, 10}, ForceMode::Impulse);
        e.RunFrames(500, 0.02f);
        std::vector<float> poses;
        for (auto& r : s.roots())
            for (Rigidbody* rb : r->GetComponentsInChildren<Rigidbody>()) {
                Vector3 p = rb->position();
                Quaternion q = rb->rotation();
                poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
            }
        return poses;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    ASSERT_EQ(first.size(), 17u * 7u);
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST_F(WorldsTest, PrivateWorldsAndTheMainWorldStepApart) {
    Scene& sim = engine.CreateScene("Simulation", {true});
    PhysicsWorld& simWorld = *PhysicsWorld::Of(sim);
    ASSERT_NE(&simWorld, &world());
    Ground(sim);
    SceneObject& there = Ball(sim, {0, 5, 0});
    SceneObject& here = Ball({0, 5, 0});
    Steps(20);
    EXPECT_LT(here.transform().position().y, 4.5f);
    EXPECT_FLOAT_EQ(there.transform().position().y, 5.0f);
    EXPECT_EQ(simWorld.stepCount(), 0);

    Vector3 mainAt = here.transform().position();
    for (int i = 0; i < 20; ++i) simWorld.Step(kStep);
    EXPECT_EQ(there.transform().position().y, mainAt.y);
    EXPECT_EQ(here.transform().position(), mainAt);

    // Moving an object into the private world moves its body along.
    int mainCount = world().actorCount(), simCount = simWorld.actorCount();
    engine.MoveObjectToScene(here, sim);
    EXPECT_EQ(world().actorCount(), mainCount - 1);
    simWorld.Step(kStep);
    EXPECT_EQ(simWorld.actorCount(), simCount + 1);
    Vector3 movedAt = here.transform().position();
    Steps(10);
    EXPECT_EQ(here.transform().position(), movedAt);
    simWorld.Step(kStep);
    EXPECT_LT(here.transform().position().y, movedAt.y);
}

TEST_F(WorldsTest, ARepeatedPreviewGivesTheSamePathAndLeavesOnlyTheObstacles) {
    Scene& sim = engine.CreateScene("Simulation", {true});
    PhysicsWorld& simWorld = *PhysicsWorld::Of(sim);
    Ground(sim);
    // Obstacles on the main course, copied into the private world; one moves every frame.
    SceneObject& wall = Box({0, 1, 6}, {4, 2, 0.5f});
    SceneObject& post = Box({1, 2, 3}, {0.4f, 4, 0.4f});
    SceneObject& wallCopy = Instantiate(wall);
    SceneObject& postCopy = Instantiate(post);
    engine.MoveObjectToScene(wallCopy, sim);
    engine.MoveObjectToScene(postCopy, sim);
    SceneObject& ballTemplate = Ball({0, 0, 0}, 0.2f);
    ballTemplate.SetActive(false);
    simWorld.Step(kStep);
    const int obstacles = simWorld.actorCount();

    auto preview = [&] {
        SceneObject& ghost = Instantiate(ballTemplate, Vector3{0, 1, 0}, Quaternion::identity());
        engine.MoveObjectToScene(ghost, sim);
        ghost.SetActive(true);
        ghost.GetComponent<Rigidbody>()->AddForce({0.6f, 3, 8}, ForceMode::Impulse);
        std::vector<Vector3> path;
        for (int i = 0; i < 100; ++i) {
            simWorld.Step(kStep);
            path.push_back(ghost.transform().position());
        }
        Destroy(ghost);
        return path;
    };
    std::vector<Vector3> first, again;
    for (int round = 0; round < 3; ++round) {
        postCopy.transform().SetPosition(post.transform().position());
        std::vector<Vector3> path = preview();
        Steps(1);
        EXPECT_EQ(simWorld.actorCount(), obstacles);
        if (round == 0) first = path;
        if (round == 2) again = path;
    }
    ASSERT_EQ(first.size(), 100u);
    EXPECT_EQ(std::memcmp(first.data(), again.data(), first.size() * sizeof(Vector3)), 0);
    // The ghost met the wall copy and bounced back before z = 6.
    float furthest = 0;
    for (Vector3 p : first) furthest = std::max(furthest, p.z);
    EXPECT_LT(furthest, 5.8f);
    EXPECT_GT(furthest, 4.0f);
    // Moving the obstacle changes the next preview.
    post.transform().SetPosition({0, 2, 3});
    postCopy.transform().SetPosition(post.transform().position());
    std::vector<Vector3> bent = preview();
    EXPECT_NE(std::memcmp(first.data(), bent.data(), first.size() * sizeof(Vector3)), 0);
}

// A world whose colliders are moved between runs of steps keeps them with the still ones; a ball
// must meet a wall where it was moved to, pass where it left, and fly as in a world that moves its
// colliders the usual way.
TEST_F(WorldsTest, AColliderMovedBetweenRunsIsMetWhereItNowIs) {
    auto runs = [&](bool betweenRuns) {
        Scene& sim = engine.CreateScene(betweenRuns ? "Between" : "Usual", {true});
        PhysicsWorld& w = *PhysicsWorld::Of(sim);
        w.SetCollidersMovedBetweenRuns(betweenRuns);
        Ground(sim);
        SceneObject& wall = sim.CreateObject("Wall");
        wall.transform().SetPosition({0, 1, 6});
        wall.AddComponent<BoxCollider>().size = {4, 2, 0.5f};
        // Long enough for the broadphase to count the wall as still.
        for (int i = 0; i < 5; ++i) w.Step(kStep);
        std::vector<std::vector<Vector3>> paths;
        for (float wallZ : {6.0f, 30.0f, 4.0f}) {
            wall.transform().SetPosition({0, 1, wallZ});
            SceneObject& ball = Ball(sim, {0, 1, 0}, 0.2f);
            ball.GetComponent<Rigidbody>()->AddForce({0, 2, 9}, ForceMode::Impulse);
            std::vector<Vector3>& path = paths.emplace_back();
            for (int i = 0; i < 100; ++i) {
                w.Step(kStep);
                path.push_back(ball.transform().position());
            }
            Destroy(ball);
            w.Step(kStep);
            RaycastHit hit;
            EXPECT_TRUE(w.Raycast({0, 1, 0}, {0, 0, 1}, hit, 40.0f)) << wallZ;
            EXPECT_NEAR(hit.point.z, wallZ - 0.25f, 1e-3f) << wallZ;
        }
        // Moved into a ball lying still on the ground (whose own bounds do not change), it pushes it.
        SceneObject& lying = Ball(sim, {0, 0.2f, 0}, 0.2f);
        for (int i = 0; i < 20; ++i) w.Step(kStep);
        wall.transform().SetPosition({2.1f, 1, 0});
        for (int i = 0; i < 10; ++i) w.Step(kStep);
        paths.push_back({lying.transform().position()});
        return paths;
    };
    std::vector<std::vector<Vector3>> usual = runs(false), between = runs(true);
    ASSERT_EQ(between.size(), 4u);
    EXPECT_LT(between[3][0].x, -0.02f);
    auto furthest = [](const std::vector<Vector3>& path) {
        float z = 0;
        for (Vector3 p : path) z = std::max(z, p.z);
        return z;
    };
    EXPECT_LT(furthest(between[0]), 5.8f);
    EXPECT_GT(furthest(between[1]), 10.0f);
    EXPECT_LT(furthest(between[2]), 3.8f);
    for (std::size_t run = 0; run < 4; ++run)
        for (std::size_t i = 0; i < between[run].size(); ++i)
            EXPECT_LT(Vector3::Distance(usual[run][i], between[run][i]), 1e-3f) << run << " step " << i;
}

// A world with one body makes its island without Bullet's union-find; the body must move, fall
// asleep and wake exactly as it does beside a second body (which makes the world go Bullet's way).
TEST_F(WorldsTest, ALoneBodyMovesSleepsAndWakesAsItDoesInCompany) {
    auto run = [&](bool company) {
        Scene& sim = engine.CreateScene(company ? "Company" : "Alone", {true});
        PhysicsWorld& w = *PhysicsWorld::Of(sim);
        Ground(sim);
        SceneObject& wall = sim.CreateObject("Wall");
        wall.transform().SetPosition({0, 1, 4});
        wall.AddComponent<BoxCollider>().size = {4, 2, 0.5f};
        SceneObject& ball = Ball(sim, {0, 1, 0}, 0.2f);
        if (company) Ball(sim, {50, 1, 0}, 0.2f);
        // Damped so that it comes to rest (a sphere rolls on otherwise).
        ball.GetComponent<Rigidbody>()->drag = 0.5f;
        ball.GetComponent<Rigidbody>()->angularDrag = 0.9f;
        ball.GetComponent<Rigidbody>()->AddForce({0.5f, 2, 6}, ForceMode::Impulse);
        std::vector<Vector3> path;
        std::vector<int> asleep;
        for (int i = 0; i < 400; ++i) {
            // Halfway, a push wakes it again.
            if (i == 300) ball.GetComponent<Rigidbody>()->AddForce({0, 3, -1}, ForceMode::Impulse);
            w.Step(kStep);
            path.push_back(ball.transform().position());
            asleep.push_back(ball.GetComponent<Rigidbody>()->IsSleeping() ? 1 : 0);
        }
        return std::make_pair(path, asleep);
    };
    auto [alonePath, aloneAsleep] = run(false);
    auto [companyPath, companyAsleep] = run(true);
    ASSERT_EQ(alonePath.size(), companyPath.size());
    EXPECT_EQ(std::memcmp(alonePath.data(), companyPath.data(), alonePath.size() * sizeof(Vector3)), 0);
    EXPECT_EQ(aloneAsleep, companyAsleep);
    // It did fall asleep before the push and woke with it.
    EXPECT_EQ(aloneAsleep[299], 1);
    EXPECT_EQ(aloneAsleep[305], 0);
}

}  // namespace
}  // namespace Pelk::Testing
