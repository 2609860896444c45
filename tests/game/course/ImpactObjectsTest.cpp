/*
 * Checks what course objects do when something hits them or when frames pass: breaking, debris
 * coming to rest, rules by tag, steady turning and following a target. The contact tests build a
 * Contact by hand and pass it straight to OnContact, so speed and point are exact and no real
 * collision is needed. Steps then lets the engine start components, apply pushes and carry out
 * pending destroys. Templates are made apart from the scene, so a root found there by a template's
 * name is a copy made by the code under test.
 */
#include <string>
#include <vector>

#include "game/course/Breakable.h"
#include "game/course/Debris.h"
#include "game/course/MCollisionHandler.h"
#include "game/course/Rotator.h"
#include "game/course/TargetFollow.h"
#include "platform/core/Assets.h"
#include "platform/physics/Contact.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/launch/CharacterFixture.h"
#include "tests/game/launch/FieldSetter.h"

namespace GameTesting {
namespace {

/// Counts the bound calls it gets, by the text each call carries.
class CallProbe : public Component {
    PELK_COMPONENT(CallProbe)
  public:
    std::vector<std::string> calls;
};

class ImpactObjectsTest : public CharacterTest {
  protected:
    // Both registrations must come before a scene text is built: the first lets JSON name the
    // component type, the second lets an event entry with the method "Note" reach a probe and pass
    // its text.
    ImpactObjectsTest() {
        ComponentType::Register<CallProbe>();
        UiActions::Register<CallProbe>(
            "CallProbe.Note", [](CallProbe& p, const UiActions::Arg& a) { p.calls.emplace_back(a.text); });
    }

    // Only the first point is filled in, and contactCount says so. The collider is kept by
    // address, so it must outlive the call that reads the contact.
    static Contact Hit(Collider& other, Vector3 relativeVelocity, Vector3 at) {
        Contact c;
        c.collider = &other;
        c.relativeVelocity = relativeVelocity;
        c.points[0].point = at;
        c.contactCount = 1;
        return c;
    }
    // With a parent given, the object keeps its local pose under it. Tests set local positions
    // afterwards, and these carry over to wherever the copy is placed.
    SceneObject& TemplateObject(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& o = templates.CreateObject(name);
        if (parent) o.transform().SetParent(&parent->transform(), false);
        return o;
    }
    /// A body without gravity, so only pushes move it.
    static Rigidbody& FloatingBody(SceneObject& o) {
        // Small, so the pieces do not touch one another.
        o.AddComponent<SphereCollider>().radius = 0.1f;
        auto& body = o.AddComponent<Rigidbody>();
        body.useGravity = false;
        return body;
    }
    // Only the replacement is set here. The break force and the strength of the push are left as
    // Breakable has them, so the numbers the tests expect, such as 2 and 350, are its own.
    Breakable& Crate(SceneObject& replacement, Vector3 at, Quaternion rotation = Quaternion::identity()) {
        SceneObject& crate = scene().CreateObject("Crate");
        crate.transform().SetPositionAndRotation(at, rotation);
        crate.AddComponent<BoxCollider>();
        auto& b = crate.AddComponent<Breakable>();
        FieldSetter::Set(b, "_replacement", &replacement);
        return b;
    }
    // Parked far from the origin so that its collider does not touch the objects under test during
    // a step. Where it stands does not matter to a hit, since Hit is given the contact point. Each
    // call adds another object.
    Collider& Hitter() {
        SceneObject& o = scene().CreateObject("Hitter");
        o.transform().SetPosition({50, 50, 50});
        return o.AddComponent<SphereCollider>();
    }
};

// The limit itself counts as enough: a speed of 2.0 breaks the crate and 1.99 leaves it whole. A
// broken crate is switched off and one copy of the pieces appears; an unbroken one stays active
// and no copy is made.
TEST_F(ImpactObjectsTest, ABreakableBreaksAtItsBreakForceAndNotJustBelow) {
    SceneObject& pieces = TemplateObject("Crate Pieces");
    struct Case {
        float speed;
        bool breaks;
    };
    for (Case c : {Case{2.0f, true}, Case{1.99f, false}, Case{3.5f, true}, Case{1.9f, false}}) {
        Breakable& crate = Crate(pieces, {0, 0, 0});
        crate.OnContact(Hit(Hitter(), {0, c.speed, 0}, {0, 0.5f, 0}));
        EXPECT_EQ(crate.broken(), c.breaks) << c.speed;
        EXPECT_EQ(crate.object().activeSelf(), !c.breaks) << c.speed;
        EXPECT_EQ(CountRoots("Crate Pieces"), c.breaks ? 1 : 0) << c.speed;
        engine.DestroyImmediate(crate.object());
        // Destroy only marks the copy, so the list of roots does not change while it is being
        // walked. The step below carries the removal out, and the next case counts from zero
        // again.
        for (auto& root : scene().roots())
            if (root->name == "Crate Pieces") engine.Destroy(*root);
        Steps(1);
    }
}

// The quarter turn about y carries local +x to world -z. Right therefore lands at (4, 1, 1.5),
// exactly on the contact point, Left at (4, 1, 2.5) and the root body at (4, 1, 2).
TEST_F(ImpactObjectsTest, TheBrokenVersionStandsAtTheObjectsPoseAndEachActiveBodyIsPushedOnce) {
    SceneObject& pieces = TemplateObject("Crate Pieces");
    FloatingBody(pieces);
    SceneObject& left = TemplateObject("Left", &pieces);
    left.transform().SetLocalPosition({-0.5f, 0, 0});
    FloatingBody(left);
    SceneObject& right = TemplateObject("Right", &pieces);
    right.transform().SetLocalPosition({0.5f, 0, 0});
    FloatingBody(right);
    SceneObject& hidden = TemplateObject("Hidden", &pieces);
    hidden.transform().SetLocalPosition({0, 0.5f, 0});
    FloatingBody(hidden);
    hidden.SetActive(false);

    Quaternion turn = Quaternion::Euler({0, 90, 0});
    Breakable& crate = Crate(pieces, {4, 1, 2}, turn);
    // Two colliders meet the crate in one step: the second finds it broken.
    crate.OnContact(Hit(Hitter(), {0, 0, 3.5f}, {4, 1, 1.5f}));
    // Faster than the first hit and at another point, so if it were acted on, it would show as a
    // second copy or as different speeds below.
    crate.OnContact(Hit(Hitter(), {0, 0, 9.0f}, {4, 1, 2.5f}));
    ASSERT_EQ(CountRoots("Crate Pieces"), 1);
    SceneObject& copy = *scene().Find("Crate Pieces");
    EXPECT_EQ(copy.parentObject(), nullptr);
    EXPECT_NEAR(Vector3::Distance(copy.transform().position(), {4, 1, 2}), 0.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(copy.transform().rotation(), turn), 0.0f, 1e-3f);
    EXPECT_FALSE(crate.object().activeSelf());

    // Passing true brings in the inactive piece as well. The checks below rely on the order root,
    // Left, Right, Hidden: the first three are pushed and index 3 is not.
    std::vector<Rigidbody*> bodies = copy.GetComponentsInChildren<Rigidbody>(true);
    ASSERT_EQ(bodies.size(), 4u);
    Vector3 centre{4, 1, 1.5f};
    std::vector<float> distances;
    // Measured before the step, because the push depends on where the pieces stand when it is
    // applied and the step then moves them.
    for (Rigidbody* b : bodies) distances.push_back(Vector3::Distance(b->position(), centre));
    Steps(1);
    // A force of 350 (falling off linearly to 0 at 2 m) over one 0.02 s step, on bodies of 1 kg; the
    // piece at the point of impact itself goes straight up.
    std::vector<float> speeds;
    // With distances of 0.5, 1 and 0 m from the point of impact, the expected speeds are 350 *
    // 0.75 * 0.02 = 5.25, 350 * 0.5 * 0.02 = 3.5 and 350 * 0.02 = 7 m/s.
    for (std::size_t i = 0; i < 3; ++i) {
        Rigidbody& b = *bodies[i];
        EXPECT_NEAR(b.velocity().magnitude(), 350.0f * (1.0f - distances[i] / 2.0f) * 0.02f, 1e-3f)
            << b.object().name;
        // For the piece that began on the centre this holds only because the step has already
        // moved it: its offset is now upwards, like its velocity.
        EXPECT_GT(Vector3::Dot(b.velocity(), b.position() - centre), 0.0f) << b.object().name << " goes away";
        speeds.push_back(b.velocity().magnitude());
    }
    EXPECT_EQ(bodies[3]->velocity().magnitude(), 0.0f) << "an inactive piece is not pushed";
    // The bodies have no gravity, so a push repeated on a later step would show as a change of
    // speed.
    Steps(3);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(bodies[i]->velocity().magnitude(), speeds[i], 1e-3f) << "pushed once only";
}

// Pushing is optional: a replacement with no Rigidbody must still be copied and shown, children
// included.
TEST_F(ImpactObjectsTest, ABrokenVersionWithoutBodiesIsStillShown) {
    SceneObject& shards = TemplateObject("Shards");
    SceneObject& look = TemplateObject("Look", &shards);
    look.AddComponent<MeshRenderer>().SetMesh(PrimitiveType::Box);
    Breakable& crate = Crate(shards, {1, 2, 3});
    crate.OnContact(Hit(Hitter(), {5, 0, 0}, {1, 2, 3}));
    Steps(1);
    SceneObject* copy = scene().Find("Shards");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_TRUE(copy->children().at(0)->activeInHierarchy());
}

TEST_F(ImpactObjectsTest, PiecesStopAtTheGroundsHeightWhenStillOrWhenTheirTimeIsUp) {
    // Nothing to land on: a falling piece passes the ground's height, a floating one stays still,
    // and one kept moving sideways stops only when its time is up.
    SceneObject& pieces = scene().CreateObject("Pieces");
    // The scale of 0.4 makes the box 0.4 m high, so a piece lying on the ground has its centre 0.2
    // m above it.
    auto piece = [&](const char* name, Vector3 at, bool gravity) -> Rigidbody& {
        SceneObject& o = scene().CreateObject(name);
        o.transform().SetParent(&pieces.transform(), false);
        o.transform().SetPosition(at);
        o.transform().SetLocalScale({0.4f, 0.4f, 0.4f});
        o.AddComponent<BoxCollider>();
        auto& b = o.AddComponent<Rigidbody>();
        b.useGravity = gravity;
        return b;
    };
    Rigidbody& falling = piece("Falling", {0, 1, 0}, true);
    Rigidbody& still = piece("Still", {5, 1, 0}, false);
    Rigidbody& drifting = piece("Drifting", {10, 1, 0}, false);
    auto& debris = pieces.AddComponent<Debris>();
    Steps(1);
    drifting.SetVelocity({1, 0, 0});
    // Every piece counts as moving at first, even the one that has had no speed at all; it has to
    // stay still for a while before it is stopped.
    EXPECT_EQ(debris.moving(), 3u);
    // Twenty steps of 0.02 s are 0.4 s, past the 0.3 s of stillness but too short for the falling
    // piece to get down to the ground.
    Steps(20);
    EXPECT_FALSE(still.enabled()) << "still for 0.3 s";
    EXPECT_TRUE(falling.enabled());
    RunFor(1.0f, kStep);
    EXPECT_FALSE(falling.enabled());
    // The ground's height here is -2, so the centre rests at -1.8. The piece is placed there
    // exactly, not left at the lower point a step may have carried it to.
    EXPECT_NEAR(falling.transform().position().y, -2.0f + 0.2f, 1e-3f) << "lying on the ground";
    EXPECT_TRUE(drifting.enabled());
    RunFor(2.0f, kStep);
    EXPECT_FALSE(drifting.enabled()) << "three seconds at most";
    EXPECT_EQ(debris.moving(), 0u);
}

// The second "Player" rule is refused with a log line, and the rules after it are not taken in
// either, so "Late" has no effect although its own tag is unique.
TEST_F(ImpactObjectsTest, EachTagRunsOnlyItsOwnRuleAndADuplicateTagLeavesTheLaterRulesOut) {
    engine.assets().BuildFromText(R"({"objects": [
        {"name": "Probe", "id": "probe", "components": [{"type": "CallProbe"}]},
        {"name": "Bumper", "components": [
          {"type": "BoxCollider"},
          {"type": "MCollisionHandler", "rules": [
            {"_tag": "Player", "evt": [{"target": {"ref": "probe"}, "method": "Note", "text": "player 1"},
                                       {"target": {"ref": "probe"}, "method": "Note", "text": "player 2"}]},
            {"_tag": "Ball", "evt": [{"target": {"ref": "probe"}, "method": "Note", "text": "ball"}]},
            {"_tag": "Quiet", "evt": []},
            {"_tag": "Player", "evt": [{"target": {"ref": "probe"}, "method": "Note", "text": "again"}]},
            {"_tag": "Late", "evt": [{"target": {"ref": "probe"}, "method": "Note", "text": "late"}]}]}]}
      ]})",
                                  "bumper.json", scene());
    Steps(1);
    EXPECT_TRUE(engine.log().Contains("\"Player\" has a rule already"));
    auto& handler = *scene().Find("Bumper")->GetComponent<MCollisionHandler>();
    auto& probe = *scene().Find("Probe")->GetComponent<CallProbe>();
    // A new collider for each touch, tagged before the contact is delivered, as the tag on the
    // other object picks the rule.
    auto touch = [&](const char* tag) {
        Collider& other = Hitter();
        other.object().tag = tag;
        handler.OnContact(Hit(other, {1, 0, 0}, {0, 0, 0}));
    };
    touch("Player");
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"player 1", "player 2"}));
    touch("Ball");
    // None of these adds a call, each for its own reason: "Quiet" has a rule with no events,
    // "Untagged" has no rule, and "Late" comes after the duplicate.
    for (const char* tag : {"Quiet", "Untagged", "Late"}) touch(tag);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"player 1", "player 2", "ball"}));
}

// The step is 90 degrees times the frame time: 3 degrees at 30 frames a second, 0.625 at 144. The
// first frame has to turn the bar too, or it would end 3 degrees short at 30.
TEST_F(ImpactObjectsTest, ARotatorTurnsAQuarterTurnASecondAboutItsOwnYAxisAtAnyFrameRate) {
    for (int fps : {30, 144}) {
        // Tilted, so a turn about its own y differs from one about the world's.
        engine.assets().BuildFromText(R"({"objects": [{"name": "Bar", "rotation": [0, 0, 40],
                                          "components": [{"type": "Rotator", "_rot": [0, 90, 0]}]}]})",
                                      "bar.json", scene());
        SceneObject& bar = *scene().Find("Bar");
        // Multiplying on the right applies the quarter turn in the bar's own tilted axes; the
        // other order would turn it about the world's y.
        Quaternion want = Quaternion::Euler({0, 0, 40}) * Quaternion::Euler({0, 90, 0});
        for (int i = 0; i < fps; ++i) engine.Step(1.0f / static_cast<float>(fps));
        EXPECT_NEAR(Quaternion::Angle(bar.transform().rotation(), want), 0.0f, 0.05f) << fps;
        // Removed at once, so that Find in the next pass meets the new bar and not this one.
        engine.DestroyImmediate(bar);
    }
}

TEST_F(ImpactObjectsTest, AFollowerTakesTheTargetsPositionOnlyWhileALevelRuns) {
    SceneObject& target = scene().CreateObject("Flight");
    SceneObject& rig = scene().CreateObject("Rig");
    rig.transform().SetPosition({0, 5, -5});
    auto& follow = rig.AddComponent<TargetFollow>();
    follow.target = &target.transform();
    auto moveTarget = [&](Vector3 to) {
        // The target is also turned, by 10 degrees for each unit of x, so that a rig copying the
        // rotation as well would be noticed.
        target.transform().SetPositionAndRotation(to, Quaternion::Euler({0, to.x * 10, 0}));
        Steps(1);
    };
    auto at = [&] { return rig.transform().position(); };

    // Before the start.
    moveTarget({1, 1, 1});
    EXPECT_EQ(at(), Vector3(0, 5, -5));
    GameManager::isRunning = true;
    moveTarget({2, 3, 4});
    EXPECT_EQ(at(), Vector3(2, 3, 4));
    moveTarget({3, 3, 6});
    EXPECT_EQ(at(), Vector3(3, 3, 6));
    EXPECT_NEAR(Quaternion::Angle(rig.transform().rotation(), Quaternion::identity()), 0.0f, 1e-4f)
        << "the position only";
    // Completion and failure both end the run: the rig stays where it was.
    GameManager::isRunning = false;
    moveTarget({-4, 2, 9});
    EXPECT_EQ(at(), Vector3(3, 3, 6));
    // The next run: on its first frame the rig jumps to the target.
    GameManager::isRunning = true;
    // The target does not move in this step. The rig still covers the whole gap in one frame, with
    // no easing and no offset kept from its starting place.
    Steps(1);
    EXPECT_EQ(at(), Vector3(-4, 2, 9));
}

}  // namespace
}  // namespace GameTesting
