/*
 * Takes a character with an animated form and a ragdoll form through its launch: Init swaps the
 * forms, copies the animated pose onto the ragdoll bones and, 0.1 s later, the bodies are pushed
 * along the difference between the directions to the character and to the launcher arm. The push
 * is measured as summed momentum, so a test has to step past the delay before reading it. It
 * depends on the arm, so launching tests place one with Arm first. The remaining tests cover the
 * layer change and the year counter.
 */
#include <cmath>

#include "platform/physics/Contact.h"
#include "tests/game/launch/CharacterFixture.h"

namespace GameTesting {
namespace {

using CharControllerTest = CharacterTest;

// The path is slash-separated and relative to the form's own transform; it must name an existing
// bone, because the result is dereferenced directly.
Transform& Bone(const Ref<SceneObject>& form, const char* path) {
    return *form->transform().Find(path);
}

// Summing mass times velocity over the whole ragdoll cancels the forces that the joints exchange
// between parts, so what remains along x comes from the outside push.
float MomentumX(const CharController& c) {
    float p = 0.0f;
    for (Rigidbody* b : CharacterTest::Bodies(c)) p += b->mass * b->velocity().x;
    return p;
}

TEST_F(CharControllerTest, ANewCharacterShowsOnlyItsAnimatedForm) {
    CharController& c = SpawnChar({1, 1, 0});
    Steps(1);
    EXPECT_TRUE(c.animatedChar->activeSelf());
    EXPECT_FALSE(c.ragdollChar->activeSelf());
}

TEST_F(CharControllerTest, InitShowsTheRagdollInTheAnimatedPoseAndPushesItATenthOfASecondLater) {
    Arm({-1, 1, 0});
    CharController& c = SpawnChar({1, 1, 0});
    Steps(1);
    // The animated form has moved away from the template pose: the ragdoll takes the hip's place
    // and every bone's turn, but below the hip only turns.
    Bone(c.animatedChar, "mixamorig:Hips").SetLocalPosition({0.2f, 1.3f, 0.1f});
    Bone(c.animatedChar, "mixamorig:Hips").SetLocalEulerAngles({0, 0, 30});
    Bone(c.animatedChar, "mixamorig:Hips/Spine").SetLocalEulerAngles({20, 0, 0});
    Bone(c.animatedChar, "mixamorig:Hips/Leg").SetLocalPosition({0.3f, -0.8f, 0});

    c.Init({123, -45, 6});
    EXPECT_FALSE(c.animatedChar->activeSelf());
    EXPECT_TRUE(c.ragdollChar->activeSelf());
    Transform& hips = Bone(c.ragdollChar, "mixamorig:Hips");
    EXPECT_LT(Vector3::Distance(hips.position(), Bone(c.animatedChar, "mixamorig:Hips").position()), 1e-4f);
    EXPECT_LT(Quaternion::Angle(hips.rotation(), Bone(c.animatedChar, "mixamorig:Hips").rotation()), 0.01f);
    EXPECT_LT(Quaternion::Angle(Bone(c.ragdollChar, "mixamorig:Hips/Spine").rotation(),
                                Bone(c.animatedChar, "mixamorig:Hips/Spine").rotation()),
              0.01f);
    // The animated leg was moved to (0.3, -0.8, 0), yet the ragdoll leg keeps the template's
    // offset, so the bone lengths the joints were built with survive the copy.
    EXPECT_LT(Vector3::Distance(Bone(c.ragdollChar, "mixamorig:Hips/Leg").localPosition(), {0, -0.5f, 0}),
              1e-4f);

    // a = (-0.7071, 0.7071, 0), b = (0.7071, 0.7071, 0): F = 20 (b - a) = (28.28, 0, 0), as an
    // impulse on each of the three 2 kg parts and as an acceleration on the hips as well.
    Steps(4);
    // Four steps make 0.08 s, still short of the delay; the next two reach 0.12 s and include the
    // push.
    EXPECT_NEAR(MomentumX(c), 0.0f, 0.01f);
    Steps(2);
    // 3 * 28.284 = 84.85 from the impulses plus 2 * 28.284 * 0.02 = 1.13 from one step of
    // acceleration gives about 85.98.
    EXPECT_NEAR(MomentumX(c), 3 * 28.284f + 2.0f * 28.284f * kStep, 0.3f);
}

TEST_F(CharControllerTest, ThePushDependsOnlyOnWhereTheArmAndTheCharacterStand) {
    struct Case {
        Vector3 arm, character, velocity;
        float momentumX;
    };
    // The first two rows differ only in the vector given to Init and expect the same momentum,
    // which shows that the argument has no effect on the push.
    const Case cases[] = {
        {{-1, 1, 0}, {1, 1, 0}, {0, 0, 0}, 3 * 28.284f + 2.0f * 28.284f * kStep},
        {{-1, 1, 0}, {1, 1, 0}, {500, -90, 3}, 3 * 28.284f + 2.0f * 28.284f * kStep},
        // Arm and character in one direction from the origin: no push at all, the ragdoll falls.
        {{1, 1, 0}, {3, 3, 0}, {500, -90, 3}, 0.0f},
    };
    for (const Case& k : cases) {
        SceneObject& arm = Arm(k.arm);
        CharController& c = SpawnChar(k.character);
        Steps(1);
        c.Init(k.velocity);
        Steps(7);
        EXPECT_NEAR(MomentumX(c), k.momentumX, 0.3f) << "character at x " << k.character.x;
        Destroy(arm);
        Destroy(c.object());
        Steps(1);
    }
}

TEST_F(CharControllerTest, InitOfALaunchedCharacterDoesNothing) {
    Arm({-1, 1, 0});
    CharController& c = SpawnChar({1, 1, 0});
    c.isLaunched = true;
    Steps(1);
    c.Init({});
    // 0.2 s is twice the push delay, so a form swap that came late would show up as well.
    Steps(10);
    EXPECT_TRUE(c.animatedChar->activeSelf());
    EXPECT_FALSE(c.ragdollChar->activeSelf());
}

TEST_F(CharControllerTest, ASecondInitPutsTheBonesBackInTheAnimatedPoseAndPushesAgain) {
    Arm({-1, 1, 0});
    CharController& c = SpawnChar({1, 1, 0});
    Steps(1);
    c.Init({});
    Steps(30);
    Transform& hips = Bone(c.ragdollChar, "mixamorig:Hips");
    // The ragdoll must have travelled first, or the check after the second Init would pass without
    // any bones being put back.
    ASSERT_GT(Vector3::Distance(hips.position(), Bone(c.animatedChar, "mixamorig:Hips").position()), 1.0f);
    float before = MomentumX(c);
    c.Init({});
    EXPECT_LT(Vector3::Distance(hips.position(), Bone(c.animatedChar, "mixamorig:Hips").position()), 1e-4f);
    Steps(7);
    // One push is worth about 86, so a gain of over 80 means the second Init keeps the speed from
    // the first push and adds a full new one.
    EXPECT_GT(MomentumX(c), before + 80.0f);
}

TEST_F(CharControllerTest, APoseCopyBetweenMismatchedBonesWarnsOnceAndSkipsWhatLiesBelow) {
    Arm({-1, 1, 0});
    // Roots with different child counts: nothing is copied.
    CharController& a = SpawnChar({1, 1, 0});
    // The animated root now has two children against the ragdoll's one.
    SceneObject& extra = scene().CreateObject("Prop");
    extra.transform().SetParent(&a.animatedChar->transform());
    // A mismatch below the hips: the hips take the pose, the bones below them do not.
    CharController& b = SpawnChar({5, 1, 0});
    SceneObject& extraBone = scene().CreateObject("Tail");
    // Here the hips have three children against two, while the roots still match.
    extraBone.transform().SetParent(&Bone(b.animatedChar, "mixamorig:Hips"));
    Steps(1);
    for (CharController* c : {&a, &b}) {
        Bone(c->animatedChar, "mixamorig:Hips").SetLocalPosition({0, 1.4f, 0});
        Bone(c->animatedChar, "mixamorig:Hips/Spine").SetLocalEulerAngles({45, 0, 0});
    }

    const char* warning = "warning: Objelerin Child'ları eşleşmiyor";
    a.Init({});
    EXPECT_EQ(engine.log().Count(warning), 1);
    EXPECT_TRUE(a.ragdollChar->activeSelf());
    EXPECT_NEAR(Bone(a.ragdollChar, "mixamorig:Hips").localPosition().y, 1.0f, 1e-4f);

    b.Init({});
    // The log count is cumulative: each Init adds a single warning, however many bones are
    // skipped.
    EXPECT_EQ(engine.log().Count(warning), 2);
    EXPECT_NEAR(Bone(b.ragdollChar, "mixamorig:Hips").localPosition().y, 1.4f, 1e-4f);
    EXPECT_NEAR(Bone(b.ragdollChar, "mixamorig:Hips/Spine").localEulerAngles().x, 0.0f, 1e-3f);
}

TEST_F(CharControllerTest, TheLayerChangeReachesOnlyTheShownRagdoll) {
    Arm({-1, 1, 0});
    CharController& c = SpawnChar({1, 1, 0});
    Steps(1);
    // At launch the ragdoll is still hidden when the layer changes: its parts keep their own.
    c.Init({});
    for (Rigidbody* b : Bodies(c)) EXPECT_EQ(b->object().layer(), kPartLayer);

    // With the leg inactive inside a shown ragdoll, the change has to skip that one part and still
    // reach its siblings.
    Bone(c.ragdollChar, "mixamorig:Hips/Leg").object().SetActive(false);
    c.LayerChanger(13);
    EXPECT_EQ(Bone(c.ragdollChar, "mixamorig:Hips").object().layer(), 13);
    EXPECT_EQ(Bone(c.ragdollChar, "mixamorig:Hips/Spine").object().layer(), 13);
    EXPECT_EQ(Bone(c.ragdollChar, "mixamorig:Hips/Leg").object().layer(), kPartLayer);
}

TEST_F(CharControllerTest, AddYearLogsAddsAndShowsTheCounter) {
    CharController& c = SpawnChar({1, 1, 0});
    Steps(1);
    EXPECT_EQ(c.yearLabel->text, "1");
    struct Case {
        int add, year;
        const char* label;
    };
    // The rows share one character, so the sums run on from the template's year of 1: 3, 8, 8, -2.
    for (Case k : {Case{2, 3, "3"}, Case{5, 8, "8"}, Case{0, 8, "8"}, Case{-10, -2, "-2"}}) {
        // The planted text proves that the label is rewritten even when 0 is added.
        c.yearLabel->SetText("stale");
        int logged = engine.log().Count("Eklendi");
        c.AddYear(k.add);
        EXPECT_EQ(engine.log().Count("Eklendi"), logged + 1);
        EXPECT_EQ(c.year, k.year);
        EXPECT_EQ(c.yearLabel->text, k.label);
    }
}

}  // namespace
}  // namespace GameTesting
