// One frame's trajectory preview of the "Cannon" scene, through the game's components, against
// plain Bullet code doing the same work in the same run. Both sides hold the scene's nine
// obstacle boxes (the same sizes and poses, read from the loaded scene), move its sliding wall,
// lift and spinning bar to the same poses before each preview, launch a sphere of radius 0.2 and mass 1.6
// from the muzzle by the cannon's impulse, step 100 times at 0.02 s reading its position after each step, and
// take it out of the world again. The plain side is bench/PlainBullet.h's world: gravity (0, -9.81, 0), 7
// solver iterations, bounce threshold 2 m/s, bounding boxes refreshed only for what moves
// (setForceUpdateAllAabbs(false), static colliders asleep, moved ones refreshed with updateSingleAabb),
// friction 0.6 and bounciness 0 averaged per contact, no static-static pairs, continuous collision past
// half of (0.4 m + the thinnest obstacle) of motion with a swept sphere of 0.16 m against static
// colliders only, once a step (before the solver; the move is not clamped again), one step of
// exactly dt per call. Ours also keeps the copies in step (Projection's per-frame sync) and reports contacts;
// both sides' ball meets the boxes through a sphere-box algorithm (ours, and Bullet's own on the
// plain side): the same contacts, though Bullet's manifold keeps up to four points a pair where ours
// keeps one; and our ball skips the solver's gyroscopic step, which is zero for a sphere.
// Run: build/bench/bench_cannon_preview   (5 repetitions by default, interleaved; medians)

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/Comparison.h"
#include "bench/PlainBullet.h"
#include "game/GameComponents.h"
#include "game/preview/Ball.h"
#include "game/preview/Cannon.h"
#include "game/preview/Projection.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/LineRenderer.h"

namespace {

constexpr int kSteps = 100;
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.2f;
constexpr float kMass = 1.6f;

struct Box {
    Pelk::Vector3 position, size;
    Pelk::Quaternion rotation;
    bool moves = false;
    Pelk::Vector3 travel;
    float period = 1, phase = 0;
    /// Degrees a second about the box's own z axis.
    float spin = 0;
};

// Where a sliding obstacle is at a frame: the scene's own rule (Shuttle) on a 60 Hz clock.
Pelk::Vector3 SlideAt(const Box& b, int frame) {
    float t = static_cast<float>(frame) / 60.0f / b.period + b.phase;
    return b.position + b.travel * (0.5f - 0.5f * std::cos(2.0f * Pelk::Mathf::PI * t));
}
// And a spinning one's turn (Rotator's rule).
Pelk::Quaternion TurnAt(const Box& b, int frame) {
    return b.rotation * Pelk::Quaternion::Euler(0, 0, b.spin * static_cast<float>(frame) / 60.0f);
}

// ---- Ours: the scene's Projection --------------------------------------------------------

struct OurPreview {
    Pelk::Engine engine{Pelk::EngineOptions::Headless()};
    Projection* projection = nullptr;
    const Ball* ballTemplate = nullptr;
    std::vector<Box> boxes;
    std::vector<Pelk::Transform*> movers;
    Pelk::Vector3 muzzle, launch;
    int frame = 0;

    OurPreview() {
        Pelk::InstallDefaultModules(engine);
        RegisterGameComponents();
        engine.LoadSceneNow("Cannon");
        engine.RunFrames(1);
        Pelk::SceneObject& preview = *engine.activeScene().Find("Preview");
        projection = preview.GetComponent<Projection>();
        ballTemplate = engine.assets().Template("CannonBall").GetComponent<Ball>();
        Pelk::Transform& spawn =
            *engine.activeScene().Find("Cannon")->transform().Find("Barrel Pivot/Muzzle");
        muzzle = spawn.position();
        launch = spawn.forward() * engine.activeScene().Find("Cannon")->GetComponent<Cannon>()->force();
        Pelk::Transform& obstacles = engine.activeScene().Find("Obstacles")->transform();
        for (std::size_t i = 0; i < obstacles.childCount(); ++i) {
            Pelk::Transform& t = obstacles.GetChild(i);
            Box b;
            b.position = t.position();
            b.size = t.lossyScale();
            b.rotation = t.rotation();
            // The moving obstacles' rules, as the scene file gives them (the crate stays put).
            const std::string& name = t.object().name;
            if (name == "Moving Wall") {
                b.travel = {8, 0, 0};
                b.period = 6;
            } else if (name == "Lift") {
                b.travel = {0, 2.4f, 0};
                b.period = 3.5f;
                b.phase = 0.25f;
            } else if (name == "Spinner") {
                b.spin = 70;
            }
            b.moves = b.period != 1 || b.spin != 0;
            if (b.moves) movers.push_back(&t);
            boxes.push_back(b);
        }
    }
    void Run() {
        ++frame;
        std::size_t m = 0;
        for (const Box& b : boxes)
            if (b.moves) movers[m++]->SetPositionAndRotation(SlideAt(b, frame), TurnAt(b, frame));
        projection->OnFrame();
        projection->SimulateTrajectory(*ballTemplate, muzzle, launch);
    }
    [[nodiscard]] Pelk::Vector3 last() const { return projection->line()->GetPosition(kSteps - 1); }
};

// ---- Plain Bullet ----------------------------------------------------------------------------

struct PlainPreview {
    PelkBench::PlainWorld plain;
    btDiscreteDynamicsWorld& world = plain.world;
    std::vector<Box> boxes;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> obstacles;
    btSphereShape ballShape{kRadius};
    std::unique_ptr<btRigidBody> ball;
    std::vector<btVector3> path = std::vector<btVector3>(kSteps);
    Pelk::Vector3 muzzle, launch;
    int frame = 0;

    explicit PlainPreview(const OurPreview& scene)
        : boxes(scene.boxes), muzzle(scene.muzzle), launch(scene.launch) {
        for (const Box& b : boxes) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shapes.back().get());
            obj->setWorldTransform(Pose(b.position, b.rotation));
            obj->setFriction(0.6f);
            obj->setRestitution(0.0f);
            plain.AddStatic(*obj, false);
            obstacles.push_back(std::move(obj));
        }
        btVector3 inertia;
        ballShape.calculateLocalInertia(kMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &ballShape, inertia);
        info.m_friction = 0.6f;
        info.m_restitution = 0.0f;
        info.m_linearDamping = 0.0f;
        info.m_angularDamping = 0.05f;
        ball = std::make_unique<btRigidBody>(info);
    }
    ~PlainPreview() {
        for (auto& o : obstacles) world.removeCollisionObject(o.get());
    }
    static btTransform Pose(Pelk::Vector3 p, Pelk::Quaternion q) {
        return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
    }
    void Run() {
        ++frame;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].moves) {
                obstacles[i]->setWorldTransform(Pose(SlideAt(boxes[i], frame), TurnAt(boxes[i], frame)));
                world.updateSingleAabb(obstacles[i].get());
            }
        ball->setWorldTransform(Pose(muzzle, Pelk::Quaternion::identity()));
        ball->setLinearVelocity(btVector3(0, 0, 0));
        ball->setAngularVelocity(btVector3(0, 0, 0));
        ball->clearForces();
        plain.AddBody(*ball, 2 * kRadius);
        ball->applyCentralImpulse(btVector3(launch.x, launch.y, launch.z));
        for (int s = 0; s < kSteps; ++s) {
            world.stepSimulation(kStep, 0, kStep);
            path[static_cast<std::size_t>(s)] = ball->getWorldTransform().getOrigin();
        }
        world.removeRigidBody(ball.get());
    }
};

OurPreview* gScene = nullptr;

void BM_CannonPreviewOurs(benchmark::State& state) {
    OurPreview& p = *gScene;
    p.Run();  // the first preview makes the ghost and fills the pools
    long before = PelkBench::Allocations();
    const std::int64_t freeBefore = p.projection->physicsScene()->freeSteps();
    for (auto _ : state) p.Run();
    state.counters["allocs_per_frame"] =
        static_cast<double>(PelkBench::Allocations() - before) / static_cast<double>(state.iterations());
    // Steps of the ghost's flight that went without collision detection and the solver.
    state.counters["free_steps"] =
        static_cast<double>(p.projection->physicsScene()->freeSteps() - freeBefore) /
        static_cast<double>(state.iterations());
    state.counters["last_z"] = p.last().z;
}

void BM_CannonPreviewPlain(benchmark::State& state) {
    PlainPreview p(*gScene);
    p.Run();
    long before = PelkBench::Allocations();
    for (auto _ : state) {
        p.Run();
        benchmark::DoNotOptimize(p.path.data());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(PelkBench::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["last_z"] = p.path.back().z();
}

BENCHMARK(BM_CannonPreviewOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CannonPreviewPlain)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    PelkBench::CountBulletAllocations();
    OurPreview scene;
    gScene = &scene;
    // For a profiler (callgrind, perf): `--frames ours|plain N` runs N previews of one side, the same
    // frames on either side, and nothing else. With PATHSUM=1 ours prints a sum over its paths: a
    // change meant to leave the simulation as it was must leave that sum as it was.
    if (argc == 4 && std::strcmp(argv[1], "--frames") == 0) {
        int n = std::atoi(argv[3]);
        if (std::strcmp(argv[2], "ours") == 0) {
            double sum = 0;
            for (int i = 0; i < n; ++i) {
                scene.Run();
                for (int k = 0; k < kSteps; ++k) {
                    Pelk::Vector3 v = scene.projection->line()->GetPosition(k);
                    sum += v.x * 1.0 + v.y * 3.0 + v.z * 7.0;
                }
            }
            if (std::getenv("PATHSUM"))
                std::printf("pathsum %.9g, free steps %lld\n", sum,
                            static_cast<long long>(scene.projection->physicsScene()->freeSteps()));
        } else {
            PlainPreview plain(scene);
            for (int i = 0; i < n; ++i) plain.Run();
        }
        return 0;
    }
    {
        // The same work: one preview of the same frame on each side gives the same path.
        PlainPreview plain(scene);
        scene.Run();
        plain.Run();
        float worst = 0;
        for (int i = 0; i < kSteps; ++i) {
            Pelk::Vector3 a = scene.projection->line()->GetPosition(i);
            btVector3 b = plain.path[static_cast<std::size_t>(i)];
            worst = std::max(worst, Pelk::Vector3::Distance(a, {b.x(), b.y(), b.z()}));
        }
        std::printf("same frame, both sides: paths %d points apart by at most %.6f m\n", kSteps, worst);
    }
    auto medians = PelkBench::RunComparison(argc, argv);
    double ours = medians["BM_CannonPreviewOurs"];
    double plain = medians["BM_CannonPreviewPlain"];
    if (ours > 0 && plain > 0)
        std::printf("cannon preview: ours %.1f us, plain Bullet %.1f us, ratio %.3f (median)\n", ours, plain,
                    ours / plain);
    return 0;
}
