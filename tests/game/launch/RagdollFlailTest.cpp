#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/GameComponents.h"
#include "game/launch/CharController.h"
#include "game/launch/RagdollFlail.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace Pelk;

// The shipped character's kick: it sets the ragdoll turning but leaves its momentum, and so its
// flight, as the push made it; the same numbers give the same kick.
class RagdollFlailTest : public Testing::EngineTest {
  protected:
    RagdollFlailTest() {
        InstallDefaultModules(engine);
        RegisterGameComponents();
    }

    struct Kicked {
        std::vector<Vector3> velocities, spins;
        Vector3 momentum;
    };

    /// A character at `at`, shown as a ragdoll, pushed by `push` and kicked with draws from `seed`.
    Kicked Kick(Vector3 at, Vector3 push, std::uint64_t seed) {
        SceneObject& copy =
            Instantiate(engine.assets().Template("Character"), at, Quaternion::Euler(0, 30, 0));
        engine.Step(0.0f);
        auto& c = *copy.GetComponent<CharController>();
        c.ToggleDead();
        for (Rigidbody* b : c.ragdollChar->GetComponentsInChildren<Rigidbody>()) b->SetVelocity(push);
        const auto* flail = c.ragdollHip->GetComponent<RagdollFlail>();
        EXPECT_NE(flail, nullptr);
        Random draws(seed);
        if (flail) flail->Kick(*c.ragdollHip, push, draws);
        Kicked k;
        for (Rigidbody* b : c.ragdollChar->GetComponentsInChildren<Rigidbody>()) {
            k.velocities.push_back(b->velocity());
            k.spins.push_back(b->angularVelocity());
            k.momentum += (b->velocity() - push) * b->mass;
        }
        return k;
    }
};

TEST_F(RagdollFlailTest, TheKickTurnsTheRagdollAndKeepsItsMomentum) {
    const Vector3 push{3, 8, 12};
    Kicked a = Kick({0, 1, 0}, push, 7);
    ASSERT_FALSE(a.velocities.empty());
    EXPECT_LT(a.momentum.magnitude(), 1e-3f) << "the kick added momentum of its own";
    // Every part turns, and the parts away from the centre move against each other.
    for (const Vector3& w : a.spins) EXPECT_GT(w.magnitude(), 3.0f);
    float spread = 0;
    for (const Vector3& v : a.velocities) spread = std::max(spread, (v - push).magnitude());
    EXPECT_GT(spread, 2.0f);

    // The same numbers, the same kick; other numbers, another one.
    Kicked again = Kick({20, 1, 0}, push, 7);
    Kicked other = Kick({40, 1, 0}, push, 8);
    float same = 0, differs = 0;
    for (std::size_t i = 0; i < a.spins.size(); ++i) {
        same = std::max(same, (again.spins[i] - a.spins[i]).magnitude());
        differs = std::max(differs, (other.spins[i] - a.spins[i]).magnitude());
    }
    EXPECT_LT(same, 1e-5f);
    EXPECT_GT(differs, 0.5f);
}

}  // namespace
