// Thrown characters tumble and flail: in the first second after the launcher lets go, the arms and
// legs swing against the trunk and the body turns over, in every level's recorded throws.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/flow/SaveLoadManager.h"
#include "game/launch/CharController.h"
#include "platform/physics/Rigidbody.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using namespace Pelk;
using PlayTesting::PlayTest;

/// What a character's limbs did relative to its trunk in its first second of flight, in degrees.
struct Flight {
    int frames = 0;
    Quaternion hipsAtLaunch;
    float hipsTurn = 0;  // the most the hips turned away from their launch pose
    struct Swing {
        Vector3 last;    // the limb's direction in its trunk's frame
        float path = 0;  // the angle it swept, all turns added
    };
    std::map<std::string, Swing> limbs;
    float farthest = 0;  // the farthest any part got from the hips, in metres

    float Path(const std::string& limb) const {
        auto it = limbs.find(limb);
        return it == limbs.end() ? 0.0f : it->second.path;
    }
};

struct Limb {
    const char* name;
    const char* path;
    const char* trunk;  // the part it hangs from
};

const Limb kLimbs[] = {
    {"left arm", "mixamorig:Hips/mixamorig:Spine/mixamorig:LeftArm", "mixamorig:Hips/mixamorig:Spine"},
    {"right arm", "mixamorig:Hips/mixamorig:Spine/mixamorig:RightArm", "mixamorig:Hips/mixamorig:Spine"},
    {"left leg", "mixamorig:Hips/mixamorig:LeftUpLeg", "mixamorig:Hips"},
    {"right leg", "mixamorig:Hips/mixamorig:RightUpLeg", "mixamorig:Hips"},
};

class FlightTest : public PlayTest, public ::testing::WithParamInterface<int> {
  protected:
    /// Plays level `shown` through its recorded input; each thrown character's first second.
    std::vector<Flight> Throws(int shown) {
        for (int i = 1; i < shown; ++i) SaveLoadManager::IncreaseLevel();
        LoadGame();
        PlayInput("level" + std::to_string(shown));
        Frames(1);
        std::vector<CharController*> row = level().object().GetComponentsInChildren<CharController>();
        std::vector<Flight> flights(row.size());
        RunUntil(
            [&] {
                for (std::size_t i = 0; i < row.size(); ++i) {
                    SceneObject& ragdoll = *row[i]->ragdollChar;
                    Flight& f = flights[i];
                    if (!ragdoll.activeSelf() || f.frames >= 60) continue;
                    Transform& hips = *ragdoll.transform().Find("mixamorig:Hips");
                    if (f.frames++ == 0) f.hipsAtLaunch = hips.rotation();
                    f.hipsTurn = std::max(f.hipsTurn, Quaternion::Angle(f.hipsAtLaunch, hips.rotation()));
                    for (const Limb& l : kLimbs) {
                        Transform& limb = *ragdoll.transform().Find(l.path);
                        Transform& trunk = *ragdoll.transform().Find(l.trunk);
                        Vector3 d =
                            Quaternion::Inverse(trunk.rotation()) * (limb.rotation() * Vector3::down());
                        auto [it, fresh] = f.limbs.try_emplace(l.name, Flight::Swing{d, 0.0f});
                        it->second.path += Vector3::Angle(it->second.last, d);
                        it->second.last = d;
                    }
                    for (Rigidbody* b : ragdoll.GetComponentsInChildren<Rigidbody>())
                        f.farthest = std::max(f.farthest, Vector3::Distance(b->position(), hips.position()));
                }
                return CurrentGameStatus().finished;
            },
            30.0f);
        return flights;
    }
};

TEST_P(FlightTest, ArmsAndLegsSwingAndTheBodyTurnsOver) {
    std::vector<Flight> flights = Throws(GetParam());
    ASSERT_FALSE(flights.empty());
    for (std::size_t i = 0; i < flights.size(); ++i) {
        const Flight& f = flights[i];
        SCOPED_TRACE("character " + std::to_string(i));
        ASSERT_EQ(f.frames, 60) << "it was thrown";
        // A stiff figure only leans a few tens of degrees as it flies; a thrown one goes over.
        EXPECT_GT(f.hipsTurn, 90.0f);
        // The arms and legs swing against the trunk: together more than 80 degrees each on the
        // way, and no arm less than 60. A stiff figure's limbs average 30 to 60 degrees, most of that
        // one arm pushed out by the throw while the other hangs (some 15).
        float all = 0;
        for (const Limb& l : kLimbs) all += f.Path(l.name);
        EXPECT_GT(all / 4.0f, 80.0f);
        EXPECT_GT(f.Path("left arm"), 60.0f);
        EXPECT_GT(f.Path("right arm"), 60.0f);
        // Held together by its joints: no part flies off (the shoes are some 0.9 m from the hips).
        EXPECT_LT(f.farthest, 1.2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FlightTest, ::testing::Values(1, 5, 8, 12, 15),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

}  // namespace
