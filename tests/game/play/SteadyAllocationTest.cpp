// The heap in steady play: once the row of the largest level has been thrown and until the level's
// result, a frame that makes nothing new (no object in a scene, no physics actor, no ragdoll laid
// to rest as scenery) asks the heap for nothing, neither in its tick nor while its draw list is
// prepared (the frame builder as a window runs it, without the GPU).
// Counted by replacing the global operator new in this test program; the sanitizer build keeps
// its own allocator and skips the count.

#include <algorithm>
#include <vector>

#include "game/flow/Level.h"
#include "game/flow/SaveLoadManager.h"
#include "game/play/RestingRagdoll.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/FrameBuilder.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/support/HeapCount.h"

namespace {

using namespace PlayTesting;

void ListObjects(const Pelk::SceneObject& o, std::vector<const Pelk::SceneObject*>& out) {
    out.push_back(&o);
    for (const auto& child : o.children()) ListObjects(*child, out);
}

void ListObjects(const Pelk::Scene& scene, std::vector<const Pelk::SceneObject*>& out) {
    for (const auto& root : scene.roots()) ListObjects(*root, out);
}

class SteadyAllocationTest : public PlayTest {
  protected:
    /// Every object of both scenes, in address order: a frame that makes one effect as another
    /// goes keeps the count but not the list.
    std::vector<const Pelk::SceneObject*> Objects() {
        std::vector<const Pelk::SceneObject*> all;
        ListObjects(engine.activeScene(), all);
        ListObjects(engine.persistentScene(), all);
        std::sort(all.begin(), all.end());
        return all;
    }
    int Actors() { return Pelk::Physics::world() ? Pelk::Physics::world()->actorCount() : -1; }
    /// Ragdolls laid to rest: their parts' colliders become actors of their own.
    long Resting() {
        long n = 0;
        for (const auto& root : engine.activeScene().roots())
            for (RestingRagdoll* r : root->GetComponentsInChildren<RestingRagdoll>(true)) n += r->held();
        return n;
    }
};

TEST_F(SteadyAllocationTest, FramesThatMakeNothingAllocateNothingOnceTheRowIsThrown) {
    if (!PelkTest::kCountsAllocations) GTEST_SKIP() << "the sanitizer build keeps its own allocator";
    const int largest = Level::LongestRow(engine.assets());
    for (int i = 1; i < largest; ++i) SaveLoadManager::IncreaseLevel();
    LoadGame();
    ASSERT_GT(PelkTest::Allocations(), 0) << "the count sees no allocation at all";
    PlayInput("level" + std::to_string(largest));

    // Thrown: the row is empty and the last launch (half a second before its throw) has had its time.
    double emptySince = -1.0;
    auto thrown = [&] {
        if (!LevelHandler::I || !LevelHandler::I->GetLevel() || !level().lsChars.empty())
            return emptySince = -1.0, false;
        if (emptySince < 0.0) emptySince = engine.time();
        return engine.time() - emptySince > 0.5;
    };
    ASSERT_TRUE(RunUntil(thrown, 30.0f));

    struct Frame {
        long frame;
        long allocations;
    };
    std::vector<Frame> quiet;
    quiet.reserve(4096);
    Pelk::FrameBuilder drawn(engine);
    ASSERT_GT(drawn.Build().drawCalls(), 0) << "the level should be drawn";
    int steady = 0, allocating = 0;
    while (CurrentGameStatus().result == "none" && engine.time() < 60.0) {
        const std::vector<const Pelk::SceneObject*> objects = Objects();
        const int actors = Actors();
        const long resting = Resting();
        const long packed = drawn.atlas().packed();
        const long before = PelkTest::Allocations();
        Frames(1);
        drawn.Build();
        const long made = PelkTest::Allocations() - before;
        ++steady;
        if (made > 0) ++allocating;
        // A picture or glyph drawn for the first time is packed into the atlas: that makes something.
        if (made > 0 && Objects() == objects && Actors() == actors && Resting() == resting &&
            drawn.atlas().packed() == packed && CurrentGameStatus().result == "none")
            quiet.push_back({engine.frameCount(), made});
    }
    ASSERT_GT(steady, 60) << "the level should take more than a second after the throw";
    EXPECT_EQ(CurrentGameStatus().result, "success");
    for (const Frame& f : quiet)
        ADD_FAILURE() << "frame " << f.frame << " made nothing new and allocated " << f.allocations
                      << " times";
    // Most frames make nothing: the median frame allocates nothing.
    EXPECT_LE(allocating * 2, steady) << allocating << " of " << steady << " frames allocated";
}

}  // namespace
