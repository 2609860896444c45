#include <cmath>

#include "game/course/Gate.h"
#include "tests/game/course/CourseFixture.h"

namespace GameTesting {
namespace {

using GateTest = CourseTest;

TEST_F(GateTest, AGateShowsItsOperationAndAppliesItToTheCounter) {
    struct Case {
        Gate::opType type;
        int value, yearBefore, yearAfter;
        const char* label;
    };
    const Case cases[] = {
        {Gate::opType::Addition, 5, 3, 8, "+5"},
        {Gate::opType::Multiply, 3, 8, 24, "x3"},
        {Gate::opType::Multiply, 1, 8, 8, "x1"},
        {Gate::opType::Multiply, 0, 8, 0, "x0"},
        {Gate::opType::Multiply, -2, 8, -16, "x-2"},
        {Gate::opType::Addition, -4, 3, -1, "+-4"},
        // A value the gate does not know changes no counter and leaves the sign alone.
        {static_cast<Gate::opType>(7), 5, 3, 3, "sign"},
    };
    CharController& c = SpawnChar({0, 1, 0});
    for (const Case& k : cases) {
        Gate& gate = MakeGate(k.type, k.value);
        Steps(1);
        EXPECT_EQ(gate.text->text, k.label);
        c.year = k.yearBefore;
        int logged = engine.log().Count("Eklendi");
        gate.OnTriggerEntered(Part(c));
        EXPECT_EQ(c.year, k.yearAfter) << k.label;
        // Even a multiplication by 1 goes through AddYear(0), which logs.
        bool known = k.type == Gate::opType::Addition || k.type == Gate::opType::Multiply;
        EXPECT_EQ(engine.log().Count("Eklendi"), logged + (known ? 1 : 0)) << k.label;
        EXPECT_FALSE(gate.isActive) << k.label;
    }
}

TEST_F(GateTest, AHitDisarmsTheGateForThreeTenthsOfASecond) {
    Gate& gate = MakeGate(Gate::opType::Addition, 1);
    CharController& a = SpawnChar({0, 1, 0});
    CharController& b = SpawnChar({4, 1, 0});
    SceneObject& crate = scene().CreateObject("Crate");
    Collider& plain = crate.AddComponent<BoxCollider>();
    Steps(1);
    ASSERT_TRUE(gate.isActive);

    // Something that is no character's part neither counts nor disarms.
    gate.OnTriggerEntered(plain);
    EXPECT_TRUE(gate.isActive);

    gate.OnTriggerEntered(Part(a));
    EXPECT_EQ(a.year, 2);
    Steps(5);  // 0.1 s: the other parts of the same ragdoll, and any other character, are ignored
    gate.OnTriggerEntered(Part(a, "mixamorig:Hips/Spine"));
    gate.OnTriggerEntered(Part(b));
    EXPECT_EQ(a.year, 2);
    EXPECT_EQ(b.year, 1);
    Steps(9);  // 0.28 s
    gate.OnTriggerEntered(Part(b));
    EXPECT_EQ(b.year, 1);
    Steps(4);  // 0.36 s: armed again
    EXPECT_TRUE(gate.isActive);
    gate.OnTriggerEntered(Part(a, "mixamorig:Hips/Leg"));
    EXPECT_EQ(a.year, 3);
}

TEST_F(GateTest, AMovingGateTravelsBetweenItsEndsAtTenUnitsASecond) {
    Gate& gate = MakeGate(Gate::opType::Addition, 1);
    gate.isMover = true;
    SceneObject& from = scene().CreateObject("Start");
    from.transform().SetPosition({-10, 2, 5});
    SceneObject& to = scene().CreateObject("End");
    to.transform().SetPosition({10, 2, 5});
    gate.startPos = &from.transform();
    gate.endPos = &to.transform();
    Transform& holder = *gate.transform().parent();

    struct Case {
        float seconds, x;
    };
    // The tween starts with the gate and covers that first frame.
    int frames = 0;
    for (Case k : {Case{0.02f, -9.8f}, Case{1, 0}, Case{2, 10}, Case{3, 0}, Case{4, -10}, Case{5, 0}}) {
        int target = static_cast<int>(std::lround(k.seconds / kStep));
        Steps(target - frames);
        frames = target;
        EXPECT_EQ(gate.parent.Get(), &holder);
        EXPECT_NEAR(holder.position().x, k.x, 1e-3f) << "at " << k.seconds << " s";
        EXPECT_NEAR(holder.position().y, 2.0f, 1e-4f);
    }
}

TEST_F(GateTest, APassingRagdollIsCountedByTheFirstPartIn) {
    Gate& gate = MakeGate(Gate::opType::Multiply, 3);
    gate.transform().parent()->SetPosition({0, 1, 0});
    gate.GetComponent<BoxCollider>()->size = {4, 0.5f, 4};
    Arm({0, 20, 0});
    CharController& c = SpawnChar({0, 4, 0});
    c.year = 2;
    c.Init({});
    Steps(100);
    // Three parts fell through within a few hundredths of a second: one multiplication.
    EXPECT_EQ(c.year, 6);
    EXPECT_EQ(c.yearLabel->text, "6");
}

}  // namespace
}  // namespace GameTesting
