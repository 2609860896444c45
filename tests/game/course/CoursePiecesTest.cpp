// The course pieces that give levels variety: trampoline, wind zone, a gate whose value changes
// over time and a gate that counts only the first character through.

#include <cmath>

#include "game/course/FirstThroughGate.h"
#include "game/course/Gate.h"
#include "game/course/GateValueCycle.h"
#include "game/course/Trampoline.h"
#include "game/course/WindZone.h"
#include "tests/game/course/CourseFixture.h"

namespace GameTesting {
namespace {

class CoursePiecesTest : public CourseTest {
  protected:
    /// A character let go at `at`: its ragdoll falls from there.
    CharController& Drop(Vector3 at) {
        CharController& c = SpawnChar(at);
        c.Init({});
        return c;
    }
    void StepTo(double seconds) {
        while (engine.time() < seconds - 1e-6) Steps(1);
    }
};

TEST_F(CoursePiecesTest, ATrampolineThrowsTheWholeRagdollBackUpOncePerLanding) {
    Arm({0, 20, 0});
    SceneObject& pad = scene().CreateObject("Pad");
    pad.transform().SetPosition({0, -1, 0});
    pad.AddComponent<BoxCollider>().size = {6, 0.4f, 6};
    auto& trampoline = pad.AddComponent<Trampoline>();
    trampoline.bounceSpeed = 8.0f;
    CharController& c = Drop({0, 2, 0});
    CharController& beside = Drop({20, 2, 0});

    bool bounced = false;
    float highest = -100.0f;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        if (!bounced && trampoline.bounces() > 0) {
            bounced = true;
            // Every part leaves upwards together, at the pad's speed.
            for (Rigidbody* body : Bodies(c))
                EXPECT_NEAR(body->velocity().y, 8.0f, 0.5f) << body->object().name;
        }
        if (bounced) highest = std::max(highest, c.ragdollHip->position().y);
    }
    ASSERT_TRUE(bounced);
    // Three parts touched as it landed, and it came down on the pad again: a bounce a landing.
    EXPECT_GE(trampoline.bounces(), 2);
    EXPECT_LE(trampoline.bounces(), 150 * kStep / trampoline.rest);
    // v² / 2g above the pad: higher than it fell from.
    EXPECT_GT(highest, 2.0f);
    // A character that never touched the pad just falls.
    EXPECT_LT(beside.ragdollHip->position().y, -10.0f);
}

TEST_F(CoursePiecesTest, AWindZonePushesACharacterOnlyWhileItsHipsAreInside) {
    Arm({0, 20, 0});
    SceneObject& gust = scene().CreateObject("Wind");
    gust.transform().SetPosition({0, 0, 0});
    gust.AddComponent<BoxCollider>().isTrigger = true;
    auto& wind = gust.AddComponent<WindZone>();
    wind.size = {40, 6, 40};
    wind.acceleration = {5, 0, 0};
    CharController& inside = Drop({0, 2, 0});
    CharController& outside = Drop({0, 30, 10});
    Steps(1);
    // Both are noticed (the one above by its part entering, say): only the one inside is pushed.
    wind.OnTriggerEntered(Part(inside));
    wind.OnTriggerEntered(Part(outside));
    wind.OnTriggerEntered(Part(inside, "mixamorig:Hips/Leg"));
    EXPECT_EQ(wind.characters(), 2);
    Steps(25);  // 0.5 s: the one inside has fallen 1.2 m, still inside
    EXPECT_NEAR(inside.ragdollHip->velocity().x, 2.5f, 0.1f);
    EXPECT_NEAR(outside.ragdollHip->velocity().x, 0.0f, 1e-4f);
    Steps(50);  // 1.5 s: out of the box below, it drifts on at the speed it had
    float leaving = inside.ragdollHip->velocity().x;
    EXPECT_FALSE(wind.Contains(inside.ragdollHip->position()));
    Steps(10);
    EXPECT_NEAR(inside.ragdollHip->velocity().x, leaving, 1e-3f);
}

TEST_F(CoursePiecesTest, AGateValueCycleShowsEachValueInTurnAndTheGateTakesTheOneShown) {
    Gate& gate = MakeGate(Gate::opType::Multiply, 9);
    auto& cycle = gate.object().AddComponent<GateValueCycle>();
    cycle.gate = &gate;
    cycle.values = {2, 3, 5};
    cycle.period = 1.0f;
    struct Case {
        double seconds;
        int value;
    };
    for (Case k : {Case{0, 2}, Case{0.99, 2}, Case{1, 3}, Case{2.5, 5}, Case{3, 2}, Case{7.2, 3}})
        EXPECT_EQ(cycle.ValueAt(k.seconds), k.value) << "at " << k.seconds << " s";

    CharController& c = SpawnChar({0, 1, 0});
    Steps(1);
    EXPECT_EQ(gate.text->text, "x2");
    StepTo(1.2);
    EXPECT_EQ(gate.value, 3);
    EXPECT_EQ(gate.text->text, "x3");
    c.year = 4;
    gate.OnTriggerEntered(Part(c));
    EXPECT_EQ(c.year, 12);
    StepTo(2.1);
    EXPECT_EQ(gate.text->text, "x5");
}

TEST_F(CoursePiecesTest, AChangingGateWritesTheSignAsTheGateDoesForEachKind) {
    // A type that neither adds nor multiplies keeps the sign its file gave it.
    struct Case {
        int type;
        const char* sign;
    };
    for (Case k : {Case{1, "+4"}, Case{0, "x4"}, Case{7, "sign"}}) {
        Gate& gate = MakeGate(static_cast<Gate::opType>(k.type), 2);
        auto& cycle = gate.object().AddComponent<GateValueCycle>();
        cycle.gate = &gate;
        cycle.values = {4};
        Steps(1);
        EXPECT_EQ(gate.value, 4);
        EXPECT_EQ(gate.text->text, k.sign) << "type " << k.type;
    }
}

TEST_F(CoursePiecesTest, AFirstThroughGateCountsOnlyTheFirstCharacter) {
    Arm({0, 20, 0});
    Gate& gate = MakeGate(Gate::opType::Multiply, 3);
    gate.GetComponent<BoxCollider>()->size = {10, 0.5f, 10};
    auto& once = gate.object().AddComponent<FirstThroughGate>();
    once.gate = &gate;
    Steps(1);
    EXPECT_FALSE(once.spent());

    // Two characters fall through it, a second apart: the first is multiplied, the second is not.
    CharController& first = Drop({0, 2, 0});
    first.year = 2;
    Steps(50);
    EXPECT_EQ(first.year, 6);
    EXPECT_TRUE(once.spent());
    EXPECT_NEAR(gate.text->color.a, 0.3f, 1e-5f);
    CharController& second = Drop({3, 2, 0});
    second.year = 2;
    Steps(50);
    EXPECT_LT(second.ragdollHip->position().y, -1.0f) << "it fell through the gate";
    EXPECT_EQ(second.year, 2);
}

}  // namespace
}  // namespace GameTesting
