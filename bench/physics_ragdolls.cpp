// A main world with 20 ragdolls of 11 bodies (10 joints each), a ground plane and 5 trigger volumes
// they fall through, on our physics layer (components, transform sync and event delivery included)
// against plain Bullet doing the same work in the same run (stepping, reading every pose, finding
// trigger entries), with the same bodies, shapes, masses, joints, sweeps, world settings and step
// (bench/PlainBullet.h). Each run covers 5 s at 0.02 s a step: the fall, the landing and the rest,
// for 5 to 320 ragdolls (20 is the figure with a target). Prints the median time per step of each
// and their ratio at 20.
// Run: build/bench/bench_physics_ragdolls   (5 repetitions by default, interleaved)

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/Comparison.h"
#include "bench/PlainBullet.h"
#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/RagdollRig.h"

namespace {

using Pelk::Quaternion;
using Pelk::ShapeKind;
using Pelk::Vector3;

// Must be one of the kCurve counts, because main builds the benchmark name to look up from it.
constexpr int kRagdolls = 20;
// The scaling curve: ragdolls per world.
constexpr int kCurve[] = {5, 20, 80, 320};
constexpr int kSteps = 250;
constexpr float kStep = 0.02f;

using Pelk::Testing::kRagdoll;
using Part = Pelk::Testing::RagdollPart;

// Rows of five; beyond 20 the rows go on sideways in blocks of four rows, each block over its own
// trigger volumes, so every ragdoll falls the same way whatever the count.
Vector3 RagdollOrigin(int i) {
    // Ragdoll 27 is in block 1 with k = 7, so column 2 of row 1: x = 4 - 4 + 12 = 12, y = 5.5, z =
    // 2.
    int block = i / 20, k = i % 20;
    return {static_cast<float>(k % 5) * 2.0f - 4.0f + static_cast<float>(block) * 12.0f,
            4.0f + static_cast<float>(k / 5) * 1.5f, static_cast<float>(k / 5) * 2.0f};
}
// Here i % 5 is the column and i / 5 the block, with the same x formula as RagdollOrigin, so each
// volume sits under one column. Volume 6 is at x = 2 - 4 + 12 = 10, below column 1 of block 1.
Vector3 TriggerAt(int i) {
    return {static_cast<float>(i % 5) * 2.0f - 4.0f + static_cast<float>(i / 5) * 12.0f, 2.5f, 3.0f};
}
// Rounds up to whole blocks of 20: 5 ragdolls still get 5 volumes, and 320 get 80.
int Triggers(int ragdolls) {
    return 5 * ((ragdolls + 19) / 20);
}
// This counts allocations for the whole process, so a scene's share is the difference between two
// readings.
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}
// Centred at z = 3, the depth of 8 covers -1 to 7 and so spans the four rows at z = 0, 2, 4 and 6.
// The width of 1.8 fits the column spacing of 2 without neighbours overlapping.
const Vector3 kTriggerSize{1.8f, 0.5f, 8.0f};
// Picks a helper direction that is not nearly parallel to the joint axis, so projecting it in
// PlainScene::Ragdoll cannot collapse to zero. For a unit axis the cross product's length is the
// sine of the angle to forward: an axis along x gives 1 and keeps forward, one along z gives 0 and
// takes right.
Vector3 SwingAxis(Vector3 axis) {
    return Vector3::Cross(axis, Vector3::forward()).magnitude() > 0.5f ? Vector3::forward()
                                                                       : Vector3::right();
}

// ---- Ours ----------------------------------------------------------------------------------

class TriggerCount final : public Pelk::Component {
    PELK_COMPONENT(TriggerCount)
  public:
    int entries = 0;
    void OnTriggerEntered(Pelk::Collider&) override { ++entries; }
};

struct OurScene {
    Pelk::Engine engine{Pelk::EngineOptions::Headless()};
    Pelk::PhysicsWorld* world = nullptr;
    std::vector<TriggerCount*> triggers;

    explicit OurScene(int ragdolls) {
        Pelk::InstallPhysics(engine);
        Pelk::Scene& scene = engine.activeScene();
        world = Pelk::PhysicsWorld::Of(scene);
        scene.CreateObject("Ground").AddComponent<Pelk::PlaneCollider>();
        for (int i = 0; i < Triggers(ragdolls); ++i) {
            Pelk::SceneObject& t = scene.CreateObject("Gate");
            t.transform().SetPosition(TriggerAt(i));
            auto& box = t.AddComponent<Pelk::BoxCollider>();
            box.size = kTriggerSize;
            box.isTrigger = true;
            triggers.push_back(&t.AddComponent<TriggerCount>());
        }
        for (int r = 0; r < ragdolls; ++r) Ragdoll(scene, RagdollOrigin(r));
        // Runs in the constructor, which RunRagdolls leaves untimed, so its cost is not charged to
        // the steps.
        world->Flush();
    }
    void Ragdoll(Pelk::Scene& scene, Vector3 at) { Pelk::Testing::BuildRagdoll(scene, at); }
    // Steps the physics world directly instead of calling engine.Step, which keeps the rest of the
    // engine's frame out of the comparison.
    void Step() { world->Step(kStep); }
    int Entries() const {
        int n = 0;
        for (auto* t : triggers) n += t->entries;
        return n;
    }
};

// ---- Plain Bullet doing the same work ------------------------------------------------------

struct PlainScene {
    // Declared first so that it is destroyed last. Bullet keeps raw pointers to the shapes, bodies
    // and joints, which the vectors below own.
    PelkBench::PlainWorld plain;
    btDiscreteDynamicsWorld& world = plain.world;
    btCollisionDispatcher& dispatcher = plain.dispatcher;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<btTransform> poses;
    // Pairs overlapping after the previous step and after the current one. The first is kept
    // sorted between steps because Step searches it by bisection.
    std::vector<std::pair<const void*, const void*>> touching, touchingNow;
    int entries = 0;

    explicit PlainScene(int ragdolls) {
        shapes.push_back(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0));
        AddStatic(shapes.back().get(), {0, 0, 0}, false);
        for (int i = 0; i < Triggers(ragdolls); ++i) {
            shapes.push_back(std::make_unique<btBoxShape>(
                btVector3(kTriggerSize.x, kTriggerSize.y, kTriggerSize.z) * 0.5f));
            AddStatic(shapes.back().get(), TriggerAt(i), true);
        }
        for (int r = 0; r < ragdolls; ++r) Ragdoll(RagdollOrigin(r));
        poses.resize(bodies.size());
    }
    // Everything leaves the world before the members are freed. Joints go first because each
    // refers to two bodies.
    ~PlainScene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
    void AddStatic(btCollisionShape* shape, Vector3 at, bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        plain.AddStatic(*o, trigger);
        statics.push_back(std::move(o));
    }
    void Ragdoll(Vector3 at) {
        // Parent numbers in kRagdoll count from the ragdoll's own first body, so this offset turns
        // them into indices into bodies. A part's parent must come before it in the table, since
        // the joint is made as soon as the part is added.
        std::size_t first = bodies.size();
        for (const Part& p : kRagdoll) {
            btCollisionShape* shape;
            float extent;
            if (p.shape == ShapeKind::Box) {
                shape = new btBoxShape(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f);
                extent = std::min({p.size.x, p.size.y, p.size.z});
            } else if (p.shape == ShapeKind::Sphere) {
                shape = new btSphereShape(p.size.x);
                extent = 2 * p.size.x;
            } else {
                // The size holds the radius in x and the full height in y, while Bullet wants only
                // the cylinder between the caps: height 0.5 with radius 0.1 gives 0.3. A height
                // below the diameter clamps to zero.
                float cyl = std::max(0.0f, p.size.y - 2 * p.size.x);
                // A zero z lays the capsule along x; any other value stands it along y.
                shape = p.size.z == 0 ? static_cast<btCollisionShape*>(new btCapsuleShapeX(p.size.x, cyl))
                                      : new btCapsuleShape(p.size.x, cyl);
                extent = 2 * p.size.x;
            }
            shapes.emplace_back(shape);
            btVector3 inertia;
            shape->calculateLocalInertia(p.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(p.mass, nullptr, shape, inertia);
            Vector3 w = at + p.position;
            // Only the origin is set, so every part starts unrotated. The anchor below relies on
            // this: a plain difference of positions is already in the part's own space.
            info.m_startWorldTransform.setOrigin(btVector3(w.x, w.y, w.z));
            info.m_friction = 0.6f;
            info.m_angularDamping = 0.05f;
            // The set number passed below is the ragdoll's index plus one. With 11 parts, first =
            // 22 gives set 3 for all of that ragdoll's bodies.
            auto body = std::make_unique<btRigidBody>(info);
            // One set a ragdoll, as its joints make in our layer.
            plain.LinkBody(*body, extent, static_cast<int>(first / std::size(kRagdoll)) + 1);
            bodies.push_back(std::move(body));
            // A negative parent marks a root part, which has no joint.
            if (p.parent < 0) continue;
            btRigidBody& a = *bodies.back();
            btRigidBody& b = *bodies[first + static_cast<std::size_t>(p.parent)];
            Vector3 axis = p.axis.normalized();
            Vector3 swing = Vector3::ProjectOnPlane(SwingAxis(p.axis), axis).normalized();
            Vector3 third = Vector3::Cross(axis, swing);
            btMatrix3x3 basis;
            // setValue takes rows, so the three directions become the columns of the basis.
            // Bullet's hinge turns about its frame's z and its cone twist about x, so the joint
            // axis goes into the third column for a hinge and the first otherwise. Both orders are
            // cyclic, which keeps the same handedness.
            if (p.hinge)
                basis.setValue(swing.x, third.x, axis.x, swing.y, third.y, axis.y, swing.z, third.z, axis.z);
            else
                basis.setValue(axis.x, swing.x, third.x, axis.y, swing.y, third.y, axis.z, swing.z, third.z);
            // Multiplying on the right turns the frame about its own x, so the twist axis stays
            // put and only the two swing axes move.
            if (!p.hinge)
                basis = basis * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), 25.0f * SIMD_RADS_PER_DEG));
            Vector3 anchor = p.joint - p.position;
            btTransform frameA(basis, btVector3(anchor.x, anchor.y, anchor.z));
            // Expresses the same world frame in the parent's space. Both frames coincide at the
            // start, so the joint begins without error and its limits are measured from the
            // starting pose.
            btTransform frameB = b.getWorldTransform().inverse() * (a.getWorldTransform() * frameA);
            btTypedConstraint* c;
            if (p.hinge) {
                auto* h = new btHingeConstraint(a, b, frameA, frameB);
                // The hinge bends one way only, from the starting pose up to 120 degrees.
                h->setLimit(0, 120.0f * SIMD_RADS_PER_DEG);
                c = h;
            } else {
                auto* ct = new btConeTwistConstraint(a, b, frameA, frameB);
                ct->setLimit(40.0f * SIMD_RADS_PER_DEG, 40.0f * SIMD_RADS_PER_DEG, 45.0f * SIMD_RADS_PER_DEG);
                c = ct;
            }
            // The true argument turns off collisions between the two joined bodies, which would
            // otherwise push each other apart where they meet.
            world.addConstraint(c, true);
            joints.emplace_back(c);
        }
    }
    int Entries() const { return entries; }
    void Step() {
        plain.Step(kStep);
        // Copies every pose out after the step, as the counterpart of the transform sync on the
        // other side.
        for (std::size_t i = 0; i < bodies.size(); ++i) poses[i] = bodies[i]->getWorldTransform();
        // Trigger entries: overlapping pairs with a trigger that did not overlap last step.
        touchingNow.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // A pair matters only if at least one side has no contact response, which is how a
            // trigger is recognised here.
            if (m->getBody0()->hasContactResponse() && m->getBody1()->hasContactResponse()) continue;
            bool overlap = false;
            // A manifold can exist before its shapes touch and can hold points still a small
            // distance apart, so only a point at zero or negative distance counts as overlap.
            for (int p = 0; p < m->getNumContacts(); ++p) overlap |= m->getContactPoint(p).getDistance() <= 0;
            // Ordering the two pointers gives a pair the same key whichever body Bullet lists
            // first.
            if (overlap)
                touchingNow.emplace_back(std::min<const void*>(m->getBody0(), m->getBody1()),
                                         std::max<const void*>(m->getBody0(), m->getBody1()));
        }
        std::sort(touchingNow.begin(), touchingNow.end());
        // A pair overlapping from step 10 to step 30 adds one entry, at step 10; if it parts and
        // meets again, it adds another.
        for (auto& t : touchingNow)
            if (!std::binary_search(touching.begin(), touching.end(), t)) ++entries;
        // The sorted current pairs become the previous ones, and the old vector's storage is
        // reused next step.
        touching.swap(touchingNow);
    }
};

// Each run builds a world of `state.range(0)` ragdolls (not timed), then steps it for 5 s.
template <class Scene>
void RunRagdolls(benchmark::State& state) {
    // Scene needs a constructor taking the ragdoll count, plus Step and Entries, so both sides run
    // through identical timing code.
    const int ragdolls = static_cast<int>(state.range(0));
    int entries = 0;
    double heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::size_t before = HeapInUse();
        auto scene = std::make_unique<Scene>(ragdolls);
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) scene->Step();
        state.PauseTiming();
        entries = scene->Entries();
        // Read before the scene is freed, so it covers the built world and what grew while
        // stepping. The counters report the last iteration's value.
        heap = static_cast<double>(HeapInUse() - before);
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["trigger_entries"] = entries;
    state.counters["heap_MB"] = heap / (1024.0 * 1024.0);
    // The rate divides the step count by the measured time, and the inversion turns that into
    // seconds per step: 2 iterations of 250 steps in 0.1 s give 0.0002, or 200 microseconds.
    state.counters["per_step_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSteps,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RagdollsOurs(benchmark::State& state) {
    RunRagdolls<OurScene>(state);
}
void BM_RagdollsPlain(benchmark::State& state) {
    RunRagdolls<PlainScene>(state);
}

void Counts(benchmark::internal::Benchmark* b) {
    for (int n : kCurve) b->Arg(n);
}
BENCHMARK(BM_RagdollsOurs)->Apply(Counts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RagdollsPlain)->Apply(Counts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    auto medians = PelkBench::RunComparison(argc, argv);
    double ours = medians["BM_RagdollsOurs/" + std::to_string(kRagdolls)];
    double plain = medians["BM_RagdollsPlain/" + std::to_string(kRagdolls)];
    // Skips the ratio when either median is absent, for example when only one side was run. The
    // times cover a whole run, so they are divided by kSteps: 50 ms prints as 0.200 ms per step.
    if (ours > 0 && plain > 0)
        std::printf("ragdolls: ours %.3f ms, plain Bullet %.3f ms per step, ratio %.3f (median)\n",
                    ours / kSteps, plain / kSteps, ours / plain);
    return 0;
}
