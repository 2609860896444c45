// A world's lone body that can reach nothing in a step skips collision detection and the solver
// for it (PhysicsBackend::SetFreeFlight). Everything about the body must come out as a full step
// leaves it: pose, velocities and sleep, step after step, through flights, bounces, rolling and
// coming to rest.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsBackend.h"

namespace Pelk {
namespace {

// What one step leaves of the body. The test compares two runs field by field, so a property not
// recorded here goes unchecked.
struct State {
    Vector3 position, velocity, spin;
    Quaternion rotation;
    bool sleeping = false;
};

// Compares bit patterns, which is stricter than == on floats: 0.0f and -0.0f count as different,
// and a NaN matches a NaN with the same bits. A drift in the last bit is enough to fail.
bool Same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool Same(Vector3 a, Vector3 b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
// Component by component, so q and -q differ although they describe the same rotation.
bool Same(Quaternion a, Quaternion b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w);
}

struct Throw {
    const char* what;
    ShapeDesc shape;
    Vector3 from, velocity, spin;
    float damping = 0;
};

// A floor, a wall, a ramp and a post; the body thrown among them, every step of it recorded.
std::vector<State> Fly(const Throw& t, bool freeFlight, std::int64_t& freeSteps) {
    std::unique_ptr<PhysicsBackend> world = CreatePhysicsBackend();
    // Set before any actor exists or any step runs, so the whole run is made in one mode.
    world->SetFreeFlight(freeFlight);
    struct Block {
        Vector3 at, size, turn;
    };
    const Block blocks[] = {{{0, -0.5f, 0}, {40, 1, 40}, {}},
                            {{0, 4, 9}, {12, 8, 0.4f}, {}},
                            {{-4, 0.5f, 4}, {3, 0.2f, 4}, {-20, 0, 0}},
                            {{3, 1.5f, 5}, {0.3f, 3, 0.3f}, {0, 30, 0}}};
    for (const Block& b : blocks) {
        ShapeDesc box;
        box.size = b.size;
        ActorDesc d;
        d.position = b.at;
        d.rotation = Quaternion::Euler(b.turn);
        // The view points at the local box, which lives only for this pass of the loop; a
        // description must not be kept for later use.
        d.shapes = {&box, 1};
        world->CreateActor(d);
    }
    ActorDesc d;
    // Only the thrown body sets a kind; the four blocks keep the default of ActorDesc.
    d.kind = ActorKind::Dynamic;
    d.position = t.from;
    d.linearDamping = t.damping;
    d.shapes = {&t.shape, 1};
    ActorId body = world->CreateActor(d);
    world->SetVelocity(body, t.velocity);
    world->SetAngularVelocity(body, t.spin);
    std::vector<State> out;
    // 600 steps of 0.02 s make 12 s of simulated time, recorded after each step, so out[0] is the
    // state after the first step and not the starting pose.
    for (int i = 0; i < 600; ++i) {
        world->Step(0.02f);
        State s;
        world->GetPose(body, s.position, s.rotation);
        s.velocity = world->GetVelocity(body);
        s.spin = world->GetAngularVelocity(body);
        s.sleeping = world->IsSleeping(body);
        out.push_back(s);
    }
    freeSteps = world->freeSteps();
    return out;
}

TEST(FreeFlightTest, ALoneBodyEndsEveryStepAsAFullStepLeavesIt) {
    ShapeDesc ball;
    ball.kind = ShapeKind::Sphere;
    ball.radius = 0.2f;
    ShapeDesc plank;
    plank.size = {0.2f, 0.6f, 1.4f};
    ShapeDesc rod;
    rod.kind = ShapeKind::Capsule;
    rod.radius = 0.15f;
    rod.height = 1.2f;
    // Entries that leave out the last value fly with zero damping, the default in Throw.
    const Throw throws[] = {
        {"a ball lobbed at the wall", ball, {0, 1, -6}, {0.5f, 9, 11}, {}},
        {"a ball dropped on the ramp", ball, {-4, 5, 4}, {0, 0, 0.5f}, {2, 0, 0}, 0.1f},
        {"a spinning plank over the post", plank, {2, 1, -4}, {0.4f, 8, 6}, {3, 7, -2}},
        {"a rod thrown high and far", rod, {0, 2, 0}, {3, 15, -2}, {0, 0, 9}, 0.05f},
    };
    bool slept = false;
    for (const Throw& t : throws) {
        SCOPED_TRACE(t.what);
        std::int64_t free = 0, none = 0;
        std::vector<State> a = Fly(t, true, free);
        std::vector<State> b = Fly(t, false, none);
        // Without this check the comparison would pass emptily if the shortcut were never taken;
        // the zero below shows that the reference run took none.
        EXPECT_GT(free, 10) << "part of the flight is clear of everything";
        EXPECT_EQ(none, 0);
        ASSERT_EQ(a.size(), b.size());
        // ASSERT leaves the test at the first step that differs, since later steps would differ
        // merely as a consequence; the remaining throws are then not run.
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_TRUE(Same(a[i].position, b[i].position)) << "step " << i;
            ASSERT_TRUE(Same(a[i].rotation, b[i].rotation)) << "step " << i;
            ASSERT_TRUE(Same(a[i].velocity, b[i].velocity)) << "step " << i;
            ASSERT_TRUE(Same(a[i].spin, b[i].spin)) << "step " << i;
            ASSERT_EQ(a[i].sleeping, b[i].sleeping) << "step " << i;
        }
        // At least one throw has to end asleep, or the sleeping flags might only have been
        // compared between bodies that were awake.
        slept = slept || a.back().sleeping;
    }
    EXPECT_TRUE(slept) << "a body that comes to rest falls asleep on the same step";
}

}  // namespace
}  // namespace Pelk
