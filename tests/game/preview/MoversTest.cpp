// The cannon course's sliding walls and the fired balls that clear themselves away.

#include <gtest/gtest.h>

#include <cmath>

#include "game/GameComponents.h"
#include "game/preview/RemoveWhenSettled.h"
#include "game/preview/Shuttle.h"
#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

namespace {

class MoversTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.02f;
    MoversTest() : engine(EngineOptions::Headless()) {
        InstallDefaultModules(engine);
        RegisterGameComponents();
    }
    // Steps until the clock is within a microsecond of the target. The margin absorbs rounding in
    // the summed steps, which could otherwise cost one step too many. A target already passed runs
    // nothing, so callers must ask for rising times.
    void RunTo(double seconds) {
        while (engine.time() + 1e-6 < seconds) engine.Step(kFrame);
    }
    Engine engine;
};

TEST_F(MoversTest, AShuttleGoesOutAndBackOncePerPeriodFromItsPhase) {
    SceneObject& wall = engine.activeScene().CreateObject("Wall");
    wall.transform().SetLocalPosition({1, 0, 0});
    Shuttle& s = wall.AddComponent<Shuttle>();
    s.travel = {4, 0, 2};
    s.period = 2.0f;
    SceneObject& lift = engine.activeScene().CreateObject("Lift");
    Shuttle& l = lift.AddComponent<Shuttle>();
    l.travel = {0, 2, 0};
    l.period = 2.0f;
    l.phase = 0.25f;
    struct Case {
        double at;
        Vector3 wall, lift;
    };
    // The wall is home at 0, halfway at 0.5 s, fully out at 1 s and home again at 2 s. The lift's
    // phase of 0.25 puts it a quarter period ahead: at 0.5 s it is at 0.25 + 0.25 = 0.5 of its
    // period, so fully out at height 2.
    for (Case c :
         {Case{0.5, {3, 0, 1}, {0, 2, 0}}, Case{1.0, {5, 0, 2}, {0, 1, 0}}, Case{1.5, {3, 0, 1}, {0, 0, 0}},
          Case{2.0, {1, 0, 0}, {0, 1, 0}}, Case{3.0, {5, 0, 2}, {0, 1, 0}}}) {
        RunTo(c.at);
        EXPECT_LT(Vector3::Distance(wall.transform().localPosition(), c.wall), 1e-3f)
            << "at " << c.at << " s";
        EXPECT_LT(Vector3::Distance(lift.transform().localPosition(), c.lift), 1e-3f)
            << "at " << c.at << " s";
    }
}

TEST_F(MoversTest, AShuttleOfASceneLoadedLaterStartsAtItsPhase) {
    // If the wall took its place from the engine's clock, it would start 7.3 - 6 = 1.3 s into its
    // period, well away from home.
    engine.RunFor(7.3f, kFrame);
    engine.LoadSceneNow("Cannon");
    Transform* wall = engine.activeScene().Find("Obstacles")->transform().Find("Moving Wall");
    ASSERT_NE(wall, nullptr);
    const Vector3 home = wall->localPosition();
    engine.Step(kFrame);
    // A fiftieth of a second into its six-second period: it has barely left home.
    EXPECT_LT(Vector3::Distance(wall->localPosition(), home), 0.01f);
}

TEST_F(MoversTest, ABallGoesWhenStillFallenOutOrOld) {
    struct Case {
        const char* what;
        Vector3 at, velocity;
        bool body;
        // Still there at `stays`, gone by `gone` (seconds).
        double stays, gone;
    };
    // A still ball goes after about 1.5 s, a moving one at its lifetime of 3 s. The falling one
    // starts at -9.9 and sinks 1 m/s, so it is at -9.96 when it must still exist and past -10 when
    // it must be gone. Without a body, stillness does not count and the lifetime decides.
    for (Case c : {
             Case{"lying still", {0, 0, 0}, {0, 0, 0}, true, 1.4, 1.6},
             Case{"rolling on", {0, 0, 0}, {0, 0, 1}, true, 2.9, 3.1},
             Case{"falling out of the field", {0, -9.9f, 0}, {0, -1, 0}, true, 0.06, 0.2},
             Case{"without a body", {0, 0, 0}, {0, 0, 0}, false, 2.9, 3.1},
         }) {
        SCOPED_TRACE(c.what);
        // The cases share one engine whose clock runs on, so their times count from here.
        const double start = engine.time();
        SceneObject& ball = engine.activeScene().CreateObject("Ball");
        ball.transform().SetPosition(c.at);
        if (c.body) {
            ball.AddComponent<SphereCollider>();
            Rigidbody& rb = ball.AddComponent<Rigidbody>();
            // There is no floor, so gravity would set the still ball moving and spoil the steady
            // speeds of the others.
            rb.useGravity = false;
            rb.SetVelocity(c.velocity);
        }
        RemoveWhenSettled& r = ball.AddComponent<RemoveWhenSettled>();
        r.lifetime = 3.0f;
        // Turns false once the object is destroyed, which a plain reference could not tell.
        Ref<SceneObject> ref(ball);
        RunTo(start + c.stays);
        EXPECT_TRUE(ref);
        RunTo(start + c.gone);
        EXPECT_FALSE(ref);
    }
}

}  // namespace
