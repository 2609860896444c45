/*
 * Checks that the cannon's preview predicts real flights without disturbing them. The preview
 * keeps a private scene with copies of the obstacles, steps a ghost ball through it and draws one
 * line point per step. The tests run two frames first so that this scene exists, then call the
 * simulation directly or let the cannon do it, and compare line, copies and real objects. Several
 * readings are taken with no frame in between, so that a change can only come from the call under
 * test.
 */
#include <cmath>

#include "platform/core/Assets.h"
#include "platform/loop/Objects.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "tests/game/launch/FieldSetter.h"
#include "tests/game/preview/PreviewFixture.h"

namespace PreviewTesting {
namespace {

using ProjectionTest = CannonSceneTest;

// The defaulted comparison adds no tolerance, so a real ball that shifts even slightly during a
// preview is noticed.
struct Pose {
    Vector3 p;
    Quaternion q;
    bool operator==(const Pose&) const = default;
};

TEST_F(ProjectionTest, EachCallDrawsOnePointAStepAndLeavesOnlyTheCopiesAndTheMainWorldAlone) {
    Frames(2);
    ASSERT_NE(projection().simulationScene(), nullptr);
    EXPECT_EQ(projection().simulationScene()->name(), "Simulation");
    // Every obstacle is expected to have one actor in the private world, moving or not.
    const int copies = ObstacleCount();
    EXPECT_EQ(privateWorld().actorCount(), copies);
    // A ball in flight in the main world, to see that previews never move it.
    Key(Keys::Space, true);
    Frames(3);
    Rigidbody& real = *Roots("Cannon Ball")[0]->GetComponent<Rigidbody>();
    const Ball& ballTemplate = *engine.assets().Template("CannonBall").GetComponent<Ball>();

    // The counts fall and rise so that points left over from a longer line would show, and zero
    // must give an empty line.
    for (int steps : {100, 1, 0, 37}) {
        SCOPED_TRACE(steps);
        // The cannon draws its own preview during this frame, so the step counts are read after
        // it.
        Frames(1);
        Pose before{real.position(), real.rotation()};
        Vector3 v = real.velocity();
        std::int64_t mainSteps = mainWorld().stepCount();
        std::int64_t privateSteps = privateWorld().stepCount();
        GameTesting::FieldSetter::Set(projection(), "_maxPhysicsFrameIterations", steps);
        Vector3 pos{0.5f, 2, 1}, push{0, 4, 8};
        projection().SimulateTrajectory(ballTemplate, pos, push);

        ASSERT_EQ(line().positionCount(), steps);
        EXPECT_EQ(privateWorld().stepCount() - privateSteps, steps);
        if (steps > 0) {
            // One step of gravity and the push, not the start itself.
            float dt = kStep;
            // The push gives {0, 2.5, 5} m/s and one step of gravity takes 0.196 off y. Moving
            // 0.02 s at that speed puts the first point near {0.5, 2.046, 1.1}, about 0.11 from
            // the start.
            Vector3 vel = push / 1.6f + Vector3{0, -9.81f, 0} * dt;
            EXPECT_LT(Vector3::Distance(line().GetPosition(0), pos + vel * dt), 1e-3f);
            EXPECT_GT(Vector3::Distance(line().GetPosition(0), pos), 0.05f);
        }
        // The ghost must be out of the private world when the call returns, even though its object
        // may stay in the scene.
        EXPECT_EQ(privateWorld().actorCount(), copies);
        EXPECT_EQ(mainWorld().stepCount(), mainSteps);
        EXPECT_EQ((Pose{real.position(), real.rotation()}), before);
        EXPECT_EQ(real.velocity(), v);
    }
    // Over frames, the cannon's own previews leave nothing behind either.
    Frames(20);
    EXPECT_EQ(privateWorld().actorCount(), copies);
    // Count covers all the engine's scenes and not just the active one, and no puff may be found.
    EXPECT_EQ(Count("Poof"), 0);
}

TEST_F(ProjectionTest, MovingCopiesFollowTheirObstaclesAndStaticOnesStayWhereTheyStarted) {
    Frames(2);
    // Pairs an obstacle with its copy, for the moving ones only; the tower has a copy but no pair.
    const auto& pairs = projection().spawnedObjects();
    // The sliding wall, the lift, the spinner and the crate; in the obstacles' order.
    ASSERT_EQ(pairs.size(), 4u);
    Transform& wall = Find("Obstacles/Moving Wall").transform();
    EXPECT_EQ(pairs[0].first.Get(), &wall);
    EXPECT_EQ(pairs[2].first.Get(), &Find("Obstacles/Spinner").transform());
    Transform& wallCopy = *pairs[0].second;
    Transform& spinner = Find("Obstacles/Spinner").transform();
    Transform& spinnerCopy = *pairs[2].second;
    EXPECT_EQ(wallCopy.object().scene(), projection().simulationScene());
    EXPECT_FALSE(wallCopy.object().GetComponent<Renderer>()->enabled());

    Vector3 start = wall.position();
    // 40 frames are 0.8 s, in which the spinner turns 56 degrees at 70 a second, well over the 30
    // asked for below.
    Frames(40);
    EXPECT_GT(Vector3::Distance(wall.position(), start), 0.5f);
    EXPECT_EQ(wallCopy.position(), wall.position());
    // The spinner's copy keeps its own turning too: between two syncs it is at most one frame's
    // turn (70 degrees a second) away.
    EXPECT_LE(Quaternion::Angle(spinnerCopy.rotation(), spinner.rotation()), 70.0f * kStep + 0.01f);
    EXPECT_GT(Quaternion::Angle(spinner.rotation(), Quaternion::identity()), 30.0f);

    Transform& tower = Find("Obstacles/Tower").transform();
    Vector3 towerAt = tower.position();
    SceneObject* towerCopy = nullptr;
    // With no pair to lead to it, the tower's copy has to be found by name among the private
    // scene's roots.
    for (auto& root : projection().simulationScene()->roots())
        if (root->name == "Tower") towerCopy = root.get();
    ASSERT_NE(towerCopy, nullptr);
    // Static copies are not synced: moving such an obstacle from code leaves the preview colliding
    // with its old place.
    tower.SetPosition(towerAt + Vector3{3, 0, 0});
    Frames(5);
    EXPECT_EQ(towerCopy->transform().position(), towerAt);
}

TEST_F(ProjectionTest, TheGhostFliesAsARealBallFiredInTheSameFrame) {
    Frames(2);
    Key(Keys::Space, true);
    Frames(1);
    // Taken as a copy, because the frames that follow draw the line anew.
    const std::vector<Vector3> whole = line().positions();
    std::vector<Vector3> ghost(whole.begin(), whole.begin() + 50);
    Rigidbody& real = *Roots("Cannon Ball")[0]->GetComponent<Rigidbody>();
    float worst = 0.0f;
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        // The firing frame leaves the ball at the muzzle, so after the first frame of this loop it
        // has made one step, just as the ghost had at point 0. The 50 points compared cover one
        // second.
        worst = std::max(worst, Vector3::Distance(real.position(), ghost[static_cast<std::size_t>(i)]));
    }
    EXPECT_LT(worst, 0.01f);
    // The whole path comes down and bounces: the ghost was stepped against the copies.
    bool bounced = false;
    // A bounce is a point lower than the one before it, followed by one more than a millimetre
    // higher; it takes three points, hence the start at 2.
    for (std::size_t i = 2; i < whole.size(); ++i)
        bounced |= whole[i - 1].y < whole[i - 2].y && whole[i].y > whole[i - 1].y + 1e-3f;
    EXPECT_TRUE(bounced);
}

TEST_F(ProjectionTest, AnObstacleRemovedAfterTheWorldWasBuiltIsSkippedAndItsCopyGoes) {
    Frames(2);
    const int copies = privateWorld().actorCount();
    Destroy(Find("Obstacles/Moving Wall"));
    Frames(3);
    // The pair of the destroyed wall is dropped, leaving three of four, and the line below still
    // has its full 100 points.
    EXPECT_EQ(projection().spawnedObjects().size(), 3u);
    EXPECT_EQ(privateWorld().actorCount(), copies - 1);
    EXPECT_EQ(line().positionCount(), 100);
}

TEST_F(ProjectionTest, AGhostBreaksNoCopyAndABrokenCrateTakesItsCopyOutOfThePreview) {
    Frames(2);
    const int copies = privateWorld().actorCount();
    SceneObject& crate = Find("Obstacles/Crate");
    const Ball& ballTemplate = *engine.assets().Template("CannonBall").GetComponent<Ball>();
    // Starts 2.5 m in front of the crate. A push of 24 on a mass of 1.6 is 15 m/s, so 15 frames,
    // or 0.3 s, are enough for the real ball to reach it later on.
    Vector3 from = crate.transform().position() + Vector3{0, 0.1f, -2.5f};
    Vector3 push{0, 0, 24};
    projection().SimulateTrajectory(ballTemplate, from, push);
    // The ghost hit the crate's copy hard, and bounced off it.
    float furthest = -99;
    for (Vector3 p : line().positions()) furthest = std::max(furthest, p.z);
    // Had the copy given way, the line would run on past the crate's centre.
    EXPECT_LT(furthest, crate.transform().position().z);
    Frames(1);
    EXPECT_TRUE(crate.activeSelf());
    EXPECT_EQ(Count("Crate Pieces"), 0);
    EXPECT_EQ(privateWorld().actorCount(), copies);

    // A real ball breaks the crate; the preview loses it too.
    Ball& ball = Instantiate(ballTemplate, from, Quaternion::identity());
    // Same place and same push as the ghost, so the different outcome comes from this being a real
    // ball.
    ball.Init(push, false);
    Frames(15);
    EXPECT_FALSE(crate.activeSelf());
    EXPECT_EQ(Count("Crate Pieces"), 1);
    EXPECT_EQ(privateWorld().actorCount(), copies - 1);
}

}  // namespace
}  // namespace PreviewTesting

namespace PreviewTesting {
namespace {

// A copy whose obstacle has a body of its own is placed through its body: the private world's
// step would otherwise write the copy's old pose back, and a ghost's hit would move it for good.
TEST_F(ProjectionTest, ADynamicObstacleMovedByCodeTakesItsCopyAlongAndAGhostsHitLastsOneTrace) {
    // Added before the first frame, while the copies are still to be made. As the last child of
    // the obstacles it also gets the last pair.
    SceneObject& block = engine.activeScene().CreateObject("Block");
    block.transform().SetParent(&Find("Obstacles").transform());
    block.transform().SetPosition({-6, 1.6f, 3});
    block.AddComponent<BoxCollider>();
    Rigidbody& body = block.AddComponent<Rigidbody>();
    // Nothing holds the block up at this height, so gravity would make it fall and blur the
    // comparisons.
    body.useGravity = false;
    Frames(2);
    ASSERT_EQ(projection().spawnedObjects().back().first.Get(), &block.transform());
    Transform& copy = *projection().spawnedObjects().back().second;
    const Vector3 home = block.transform().position();
    EXPECT_EQ(copy.position(), home);

    body.SetPosition(home + Vector3{0, 0, -1});
    Frames(1);
    EXPECT_LT(Vector3::Distance(copy.position(), block.transform().position()), 1e-4f);

    const Ball& ball = *engine.assets().Template("CannonBall").GetComponent<Ball>();
    const Vector3 copyBefore = copy.position();
    projection().SimulateTrajectory(ball, {-6, 1.6f, 0}, {0, 0, 12});
    // The hit must really shift the copy during the trace, or finding it back in place afterwards
    // would prove nothing.
    ASSERT_GT(Vector3::Distance(copy.position(), copyBefore), 0.05f) << "the ghost hits the copy";
    Frames(1);
    EXPECT_LT(Vector3::Distance(copy.position(), block.transform().position()), 1e-4f);
    EXPECT_LT(Vector3::Distance(block.transform().position(), copyBefore), 1e-4f) << "the real block stays";
    // The next trace, far from it, finds the copy at rest where its obstacle is.
    projection().SimulateTrajectory(ball, {20, 40, 0}, {0, 0, 1});
    EXPECT_LT(Vector3::Distance(copy.position(), block.transform().position()), 1e-4f);
}

TEST_F(ProjectionTest, AnotherBallTemplateGetsAGhostOfItsOwn) {
    Frames(2);
    const Ball& cannonBall = *engine.assets().Template("CannonBall").GetComponent<Ball>();
    // Serves purely as a second template: far below the course and switched off, it takes no part
    // in the main world.
    Ball& big = Instantiate(cannonBall, Vector3{0, -50, 0}, Quaternion::identity());
    big.object().SetActive(false);
    big.GetComponent<SphereCollider>()->SetRadius(1.5f);
    // Radii of the live ghosts, which tell from which template a ghost was made.
    auto ghosts = [&] {
        std::vector<float> radii;
        for (auto& root : projection().simulationScene()->roots())
            if (root->GetComponent<Ball>() && !root->destroyPending())
                radii.push_back(root->GetComponent<SphereCollider>()->radius);
        return radii;
    };
    const Vector3 pos{0.5f, 2, 1}, push{0, 4, 8};
    projection().SimulateTrajectory(cannonBall, pos, push);
    const std::vector<Vector3> small = line().positions();
    EXPECT_EQ(ghosts(), std::vector<float>{0.5f});
    projection().SimulateTrajectory(big, pos, push);
    // One radius, not two: the new template's ghost replaces the former one instead of joining it.
    EXPECT_EQ(ghosts(), std::vector<float>{1.5f});
    // The start and the push are the same, so a ghost reused from the first template would draw
    // the same line again.
    EXPECT_NE(line().positions(), small) << "the larger ghost meets the course sooner";
}

}  // namespace
}  // namespace PreviewTesting
