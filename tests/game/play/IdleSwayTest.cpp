// The waiting characters' idle motion: a bone swings about its resting pose by its amplitude, in
// step with game time, and characters standing apart swing out of step.

#include "game/play/IdleSway.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "tests/game/play/PlayFixture.h"

using namespace Pelk;
using PlayTesting::PlayTest;

namespace {

IdleSway& Bone(Scene& scene, Vector3 at) {
    SceneObject& o = scene.CreateObject();
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalEulerAngles({0, 0, 10});
    IdleSway& sway = o.AddComponent<IdleSway>();
    sway.amplitude = {0, 0, 20};
    sway.period = 2.0f;
    return sway;
}

float AngleFromRest(const IdleSway& sway) {
    float z = sway.transform().localEulerAngles().z;
    return (z > 180.0f ? z - 360.0f : z) - 10.0f;
}

}  // namespace

using IdleSwayTest = PlayTest;

TEST_F(IdleSwayTest, SwingsAboutTheRestingPoseByItsAmplitude) {
    IdleSway& sway = Bone(engine.activeScene(), {0, 0, 0});
    float lowest = 0.0f, highest = 0.0f;
    for (int f = 0; f < 150; ++f) {
        Frames(1);
        lowest = std::min(lowest, AngleFromRest(sway));
        highest = std::max(highest, AngleFromRest(sway));
    }
    EXPECT_NEAR(highest, 20.0f, 0.5f);
    EXPECT_NEAR(lowest, -20.0f, 0.5f);
    // One period on, the pose repeats.
    float now = AngleFromRest(sway);
    RunFor(sway.period);
    EXPECT_NEAR(AngleFromRest(sway), now, 0.5f);
}

TEST_F(IdleSwayTest, NeighboursSwingOutOfStep) {
    IdleSway& a = Bone(engine.activeScene(), {0, 0, 0});
    IdleSway& b = Bone(engine.activeScene(), {-2, 0, 0});
    RunFor(0.3f);
    EXPECT_GT(std::abs(AngleFromRest(a) - AngleFromRest(b)), 3.0f);
}
