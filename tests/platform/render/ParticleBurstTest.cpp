/*
 * Plays particle bursts in an engine and checks when they start and end, whether they remove their
 * object, and what they leave untouched. A burst's settings are written right after it is created,
 * before any frame runs, because automatic play begins with the first frame.
 */
#include "platform/render/ParticleBurst.h"

#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "tests/support/EngineTest.h"

namespace Pelk {
namespace {

class ParticleBurstTest : public Testing::EngineTest {
  protected:
    ParticleBurst& Burst(ParticleBurst::Kind kind, bool removeWhenDone) {
        SceneObject& o = scene().CreateObject("Burst");
        auto& b = o.AddComponent<ParticleBurst>();
        b.kind = kind;
        b.removeWhenDone = removeWhenDone;
        return b;
    }
};

TEST_F(ParticleBurstTest, EachKindPlaysOnStartAndRemovesItselfWhenAskedTo) {
    const ParticleBurst::Kind kinds[] = {ParticleBurst::Kind::Puff, ParticleBurst::Kind::MuzzleFlash,
                                         ParticleBurst::Kind::Spark};
    for (auto kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        // A Ref turns false once its target is destroyed, so it can still be tested after the
        // removal, where a plain pointer would dangle.
        Ref<SceneObject> removing = &Burst(kind, true).object();
        Ref<ParticleBurst> staying = &Burst(kind, false);
        Frames(1);
        ASSERT_TRUE(removing);
        EXPECT_TRUE(removing->GetComponent<ParticleBurst>()->isPlaying());
        EXPECT_TRUE(staying->isPlaying());
        // No burst lasts a second.
        RunFor(1.0f);
        EXPECT_FALSE(removing) << "the template asked for removal";
        ASSERT_TRUE(staying);
        EXPECT_FALSE(staying->isPlaying());
        engine.Destroy(staying->object());
        Frames(1);
    }
}

TEST_F(ParticleBurstTest, RunsOnGameTimeAndLeavesTheGamesRandomNumbersAlone) {
    auto& b = Burst(ParticleBurst::Kind::Puff, false);
    b.lifetime = 0.5f;
    engine.SetTimeScale(0.0f);
    Frames(120);
    EXPECT_TRUE(b.isPlaying()) << "stopped game time holds the burst";
    engine.SetTimeScale(1.0f);
    RunFor(0.6f);
    EXPECT_FALSE(b.isPlaying());
    // The same seed gives the same numbers as an engine that never played a burst.
    int drawn = engine.random().Range(0, 1000000);
    // Had the burst taken numbers from the engine's own generator, the draw above would come from
    // later in the sequence and almost surely differ from this first one.
    Engine fresh(EngineOptions::Headless());
    EXPECT_EQ(fresh.random().Range(0, 1000000), drawn);
}

TEST_F(ParticleBurstTest, PlayingAgainAddsABurstAndFlashesLeaveAlongTheBarrel) {
    auto& b = Burst(ParticleBurst::Kind::MuzzleFlash, false);
    b.playOnStart = false;
    b.count = 7;
    // A quarter turn about y takes forward from +z to +x.
    b.transform().SetEulerAngles({0, 90, 0});
    Frames(1);
    EXPECT_FALSE(b.isPlaying());
    // No frame runs between the two calls, so no particle has aged away: 7 + 7 = 14.
    b.Play();
    b.Play();
    ASSERT_EQ(b.particles().size(), 14u);
    for (const auto& p : b.particles()) EXPECT_GT(p.velocity.x, 0.0f) << "the object's forward is +x";
    b.Stop();
    EXPECT_FALSE(b.isPlaying());
}

}  // namespace
}  // namespace Pelk
