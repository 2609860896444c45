// The trajectory preview on our physics layer against plain Bullet doing the same work in the same
// run: a private world with 20 obstacle colliders (10 moved by code before each preview), a ghost
// sphere created, launched, stepped 100 times at 0.02 s with its position read after each step,
// then removed. Our world is set up as a preview's is (its colliders move between runs of steps).
// The plain side has the same shapes, masses, sweeps, world settings and step (bench/PlainBullet.h).
// Prints the median of each and their ratio.
// Run: build/bench/bench_physics_preview   (5 repetitions by default, interleaved)

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/Comparison.h"
#include "bench/PlainBullet.h"
#include "platform/physics/PhysicsBackend.h"

namespace {

constexpr int kObstacles = 20;
constexpr int kSteps = 100;
constexpr float kStep = 0.02f;

// Obstacle i: a box somewhere along the flight; 0 is the ground slab; odd ones move each frame.
struct Obstacle {
    float x, y, z, sx, sy, sz;
};
Obstacle ObstacleAt(int i, int frame) {
    if (i == 0) return {0, -0.5f, 10, 40, 1, 60};
    float fi = static_cast<float>(i);
    float x = std::fmod(fi * 2.3f, 8.0f) - 4.0f;
    if (i % 2 == 1) x += 0.5f * std::sin(0.1f * static_cast<float>(frame) + fi);
    return {x, 0.5f + std::fmod(fi * 0.7f, 2.0f), 3.0f + fi * 1.6f, 0.8f, 1.0f + std::fmod(fi, 3.0f), 0.6f};
}
const Pelk::Vector3 kStart{0, 1, 0};
const Pelk::Vector3 kLaunch{0.4f, 6, 11};

// ---- Ours ----------------------------------------------------------------------------------

struct OurPreview {
    std::unique_ptr<Pelk::PhysicsBackend> world = Pelk::CreatePhysicsBackend();
    Pelk::ShapeDesc boxes[kObstacles];
    Pelk::ActorId ids[kObstacles];
    std::vector<Pelk::Vector3> path = std::vector<Pelk::Vector3>(kSteps);
    int frame = 0;

    OurPreview() {
        // As a preview's private world is set up: its obstacles move between runs of steps.
        world->SetCollidersMovedBetweenRuns(true);
        for (int i = 0; i < kObstacles; ++i) {
            Obstacle o = ObstacleAt(i, 0);
            boxes[i].kind = Pelk::ShapeKind::Box;
            boxes[i].size = {o.sx, o.sy, o.sz};
            Pelk::ActorDesc d;
            d.position = {o.x, o.y, o.z};
            d.shapes = {&boxes[i], 1};
            ids[i] = world->CreateActor(d);
        }
    }
    void Run() {
        ++frame;
        for (int i = 1; i < kObstacles; i += 2) {
            Obstacle o = ObstacleAt(i, frame);
            world->SetPose(ids[i], {o.x, o.y, o.z}, Pelk::Quaternion::identity());
        }
        Pelk::ShapeDesc ball;
        ball.kind = Pelk::ShapeKind::Sphere;
        ball.radius = 0.25f;
        Pelk::ActorDesc d;
        d.kind = Pelk::ActorKind::Dynamic;
        d.position = kStart;
        d.shapes = {&ball, 1};
        Pelk::ActorId ghost = world->CreateActor(d);
        world->AddForce(ghost, kLaunch, Pelk::ForceMode::Impulse);
        Pelk::Quaternion q;
        for (int s = 0; s < kSteps; ++s) {
            world->Step(kStep);
            world->GetPose(ghost, path[static_cast<std::size_t>(s)], q);
        }
        world->DestroyActor(ghost);
    }
};

// ---- Plain Bullet doing the same work ------------------------------------------------------

struct PlainPreview {
    PelkBench::PlainWorld plain;
    btDiscreteDynamicsWorld& world = plain.world;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> obstacles;
    btSphereShape ball{0.25f};
    std::vector<btVector3> path = std::vector<btVector3>(kSteps);
    int frame = 0;
    long contactPoints = 0, touchingPairs = 0;

    PlainPreview() {
        for (int i = 0; i < kObstacles; ++i) {
            Obstacle o = ObstacleAt(i, 0);
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(o.sx, o.sy, o.sz) * 0.5f));
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shapes.back().get());
            obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z)));
            // The friction and bounciness our layer gives a collider.
            obj->setFriction(0.6f);
            obj->setRestitution(0.0f);
            plain.AddStatic(*obj, false);
            obstacles.push_back(std::move(obj));
        }
    }
    ~PlainPreview() {
        for (auto& o : obstacles) world.removeCollisionObject(o.get());
    }
    void Run() {
        ++frame;
        for (int i = 1; i < kObstacles; i += 2) {
            Obstacle o = ObstacleAt(i, frame);
            btCollisionObject& obj = *obstacles[static_cast<std::size_t>(i)];
            obj.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(o.x, o.y, o.z)));
            // Bounds are refreshed only for what code moves.
            world.updateSingleAabb(&obj);
        }
        btVector3 inertia;
        ball.calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &ball, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(kStart.x, kStart.y, kStart.z));
        info.m_friction = 0.6f;
        info.m_angularDamping = 0.05f;
        btRigidBody body(info);
        plain.AddBody(body, 0.5f);
        body.applyCentralImpulse(btVector3(kLaunch.x, kLaunch.y, kLaunch.z));
        for (int s = 0; s < kSteps; ++s) {
            plain.Step(kStep);
            path[static_cast<std::size_t>(s)] = body.getWorldTransform().getOrigin();
            auto [points, pairs] = plain.Contacts();
            contactPoints += points;
            touchingPairs += pairs;
        }
        world.removeRigidBody(&body);
    }
};

void BM_PreviewOurs(benchmark::State& state) {
    OurPreview p;
    p.Run();  // the first preview fills the pools
    long before = PelkBench::Allocations();
    for (auto _ : state) {
        p.Run();
        benchmark::DoNotOptimize(p.path.data());
    }
    state.counters["allocs_per_preview"] =
        static_cast<double>(PelkBench::Allocations() - before) / static_cast<double>(state.iterations());
    // The same obstacles give the same path, bit for bit.
    OurPreview a, b;
    a.Run();
    a.frame = 0;
    a.Run();
    b.Run();
    state.counters["repeat_identical"] =
        std::memcmp(a.path.data(), b.path.data(), sizeof(Pelk::Vector3) * kSteps) == 0 ? 1 : 0;
    state.counters["final_z"] = p.path.back().z;
}

void BM_PreviewPlain(benchmark::State& state) {
    PlainPreview p;
    p.Run();
    long before = PelkBench::Allocations();
    for (auto _ : state) {
        p.Run();
        benchmark::DoNotOptimize(p.path.data());
    }
    state.counters["allocs_per_preview"] =
        static_cast<double>(PelkBench::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["final_z"] = p.path.back().z();
    // The work that still differs: Bullet's sphere-box manifold keeps up to four points a pair, ours one.
    const double steps = static_cast<double>(state.iterations() + 1) * kSteps;
    state.counters["contact_points_per_step"] = static_cast<double>(p.contactPoints) / steps;
    state.counters["touching_pairs_per_step"] = static_cast<double>(p.touchingPairs) / steps;
    // Both sides fly the same path from the same start.
    OurPreview ours;
    PlainPreview plain;
    ours.Run();
    plain.Run();
    float worst = 0.0f;
    for (int i = 0; i < kSteps; ++i) {
        const btVector3& a = plain.path[static_cast<std::size_t>(i)];
        const Pelk::Vector3& b = ours.path[static_cast<std::size_t>(i)];
        worst = std::max(worst,
                         std::max({std::fabs(a.x() - b.x), std::fabs(a.y() - b.y), std::fabs(a.z() - b.z)}));
    }
    state.counters["path_gap_to_ours_m"] = worst;
}

BENCHMARK(BM_PreviewOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewPlain)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    PelkBench::CountBulletAllocations();
    // For a profiler (callgrind, perf): `--frames ours|plain N` runs N previews of one side, the same
    // frames on either side, and nothing else.
    if (argc == 4 && std::strcmp(argv[1], "--frames") == 0) {
        int n = std::atoi(argv[3]);
        if (std::strcmp(argv[2], "ours") == 0) {
            OurPreview ours;
            for (int i = 0; i < n; ++i) ours.Run();
        } else {
            PlainPreview plain;
            for (int i = 0; i < n; ++i) plain.Run();
        }
        return 0;
    }
    auto medians = PelkBench::RunComparison(argc, argv);
    double ours = medians["BM_PreviewOurs"];
    double plain = medians["BM_PreviewPlain"];
    if (ours > 0 && plain > 0)
        std::printf("preview: ours %.1f us, plain Bullet %.1f us, ratio %.3f (median)\n", ours, plain,
                    ours / plain);
    return 0;
}
