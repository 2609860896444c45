/*
 * Checks scene objects through their life: the transform hierarchy, the order of life events,
 * destruction, searches, copying and moves between scenes. Small components record what the engine
 * calls on them, partly in globals that outlast the objects, and the tests compare these records
 * after running frames. Reflected fields are what copying works with, so the components used there
 * list theirs in Reflect.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Objects.h"
#include "tests/support/EngineTest.h"

using namespace Pelk;

namespace {

// Global so that the events of a destroyed component can still be read. The fixture clears it
// before each test.
std::vector<std::string> gEvents;
int gFrames = 0;

// Writes its life events under its label. AddComponent runs create and enable before a test can
// set the label, so those two appear as "r:..." for a component that is renamed afterwards.
class Recorder : public Component {
    PELK_COMPONENT(Recorder)
  public:
    std::string label = "r";
    int frames = 0;
    void OnCreate() override { gEvents.push_back(label + ":create"); }
    void OnEnable() override { gEvents.push_back(label + ":enable"); }
    void OnStart() override { gEvents.push_back(label + ":start"); }
    // Only counted, not written to gEvents, so that gEvents.back() stays the last real life event
    // after frames have run.
    void OnFrame() override {
        ++frames;
        ++gFrames;
    }
    void OnDisable() override { gEvents.push_back(label + ":disable"); }
    void OnDestroyed() override { gEvents.push_back(label + ":destroyed"); }
    void Reflect(FieldVisitor& v) override { v("label", label); }
};

// Holds the kinds of reference that copying has to remap: to an object, a component, a transform
// and a list of objects.
class Linker : public Component {
    PELK_COMPONENT(Linker)
  public:
    Ref<SceneObject> other;
    Ref<Recorder> recorder;
    Ref<Transform> anchor;
    std::vector<Ref<SceneObject>> list;
    float speed = 1.0f;
    void Reflect(FieldVisitor& v) override {
        v("other", other);
        v("recorder", recorder);
        v("anchor", anchor);
        v("list", list);
        v("speed", speed);
    }
};

class Watcher : public Component {
    PELK_COMPONENT(Watcher)
  public:
    int moves = 0;
    void OnSceneChanged() override { ++moves; }
};

enum class Mode { First, Second, Third };
// Gives the first and the last value. Second lies between them and is valid too, which the copy
// test for modes relies on.
constexpr EnumValues<Mode> ValuesOf(Mode) {
    return {Mode::First, Mode::Third};
}

class Settings : public Component {
    PELK_COMPONENT(Settings)
  public:
    Mode mode = Mode::First;
    std::uint8_t small = 0;
    std::vector<Mode> modes;
    void Reflect(FieldVisitor& v) override {
        v("mode", mode);
        v("small", small);
        v("modes", modes);
    }
};

class ObjectTest : public Testing::EngineTest {
  protected:
    // gFrames is not reset here; the test that reads it sets it to 0 itself.
    void SetUp() override { gEvents.clear(); }
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(ObjectTest, MovingAParentCarriesItsChildren) {
    SceneObject& parent = scene().CreateObject("parent");
    SceneObject& child = scene().CreateObject("child");
    child.transform().SetPosition({1, 0, 0});
    // The world pose is kept by default. The parent is still at the origin, so the child's local
    // position stays (1, 0, 0).
    child.transform().SetParent(&parent.transform());
    parent.transform().SetPosition({0, 5, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    // A turn of 90 degrees about y takes (1, 0, 0) to (0, 0, -1), and adding the parent's (0, 5,
    // 0) gives (0, 5, -1). With the scale of 2 below, the offset doubles to -2 while the local
    // position stays the same.
    ExpectNear(child.transform().position(), {0, 5, -1});
    ExpectNear(child.transform().localPosition(), {1, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    ExpectNear(child.transform().position(), {0, 5, -2});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});
    // Keeping the world pose when leaving the parent.
    child.transform().SetParent(nullptr);
    ExpectNear(child.transform().position(), {0, 5, -2});
    // To keep its world size without the parent, the child takes the scale of 2 into its own local
    // scale.
    ExpectNear(child.transform().localScale(), {2, 2, 2});
    EXPECT_EQ(parent.transform().childCount(), 0u);
}

// Code that follows a pose (the physics world's moved colliders) compares the change count with
// the one it last saw, and reads the pose only when they differ: every way the world pose can
// change must change the count, also for a child whose parent moves twice before anyone reads it.
TEST_F(ObjectTest, TheChangeCountMovesWithEveryChangeOfTheWorldPose) {
    SceneObject& parent = scene().CreateObject("parent");
    SceneObject& child = scene().CreateObject("child");
    child.transform().SetParent(&parent.transform());
    Transform& t = child.transform();
    (void)t.position();
    // Taken after a read of the position, so changes from the setup are already settled and cannot
    // count for the first check.
    std::uint32_t seen = t.changeCount();
    EXPECT_EQ(t.changeCount(), seen) << "reading changes nothing";
    // Acts like a follower of the pose: it compares the count first, then reads the position and
    // remembers the new count. Reading before comparing could hide a count that only moves when
    // the pose is read.
    auto changed = [&] {
        bool moved = t.changeCount() != seen;
        (void)t.position();
        seen = t.changeCount();
        return moved;
    };
    t.SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(changed());
    // Two parent moves with no read between them, the case where a child already marked as changed
    // might be skipped.
    parent.transform().SetPosition({0, 2, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(changed());
    parent.transform().SetLocalScale({2, 2, 2});
    EXPECT_TRUE(changed());
    SceneObject& other = scene().CreateObject("other");
    other.transform().SetPosition({0, 0, 3});
    // With false the local pose is kept instead of the world pose, so the child jumps from (0, 2,
    // -2) to (1, 0, 3) and the count has to move.
    t.SetParent(&other.transform(), false);
    EXPECT_TRUE(changed());
    other.transform().SetPosition({0, 0, 4});
    EXPECT_TRUE(changed());
    // Nothing since the last read: the count stays.
    EXPECT_FALSE(changed());
}

TEST_F(ObjectTest, ChildrenKeepTheirOrderAndCanBeFound) {
    SceneObject& root = scene().CreateObject("root");
    for (const char* n : {"a", "b", "c"})
        scene().CreateObject(n).transform().SetParent(&root.transform(), false);
    EXPECT_EQ(root.transform().GetChild(0).object().name, "a");
    EXPECT_EQ(root.transform().GetChild(2).object().name, "c");
    // Moving c to the front pushes the others back, so the order is now c, a, b.
    root.transform().GetChild(2).SetSiblingIndex(0);
    EXPECT_EQ(root.transform().GetChild(0).object().name, "c");
    EXPECT_THROW((void)root.transform().GetChild(3), std::out_of_range);
    // Index 1 is "a" after the reordering, hence the path "a/deep" below.
    scene().CreateObject("deep").transform().SetParent(&root.transform().GetChild(1));
    ASSERT_NE(root.transform().Find("a/deep"), nullptr);
    EXPECT_EQ(root.transform().Find("a/none"), nullptr);
    // An object cannot be placed under its own descendant, which would close the hierarchy into a
    // loop.
    EXPECT_THROW(root.transform().SetParent(root.transform().Find("a/deep")), std::invalid_argument);
}

TEST_F(ObjectTest, LifeEventsRunInOrderAndStartWaitsForTheNextFrame) {
    SceneObject& obj = scene().CreateObject();
    Recorder& r = obj.AddComponent<Recorder>();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r:create", "r:enable"}));
    Frames(1);
    EXPECT_EQ(gEvents.back(), "r:start");
    // The start event and the first frame event fall in the same frame.
    EXPECT_EQ(r.frames, 1);
    obj.SetActive(false);
    Frames(2);
    EXPECT_EQ(r.frames, 1);
    EXPECT_EQ(gEvents.back(), "r:disable");
    // Activating again brings back the frame events, but not another start.
    obj.SetActive(true);
    Frames(1);
    EXPECT_EQ(r.frames, 2);
    // Start runs once only.
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "r:start"), 1);
}

TEST_F(ObjectTest, DestroyTakesEffectAtTheEndOfTheFrameAndReferencesReadAsNone) {
    SceneObject& obj = scene().CreateObject("doomed");
    Recorder& r = obj.AddComponent<Recorder>();
    SceneObject& child = scene().CreateObject("child");
    // The child is never destroyed by name. Its reference reading as none shows that it goes with
    // its parent.
    child.transform().SetParent(&obj.transform());
    Ref<SceneObject> ref(obj);
    Ref<Recorder> rref(r);
    Ref<Transform> tref(child.transform());
    Frames(1);
    gFrames = 0;
    Destroy(obj);
    EXPECT_TRUE(ref);  // still there until the frame ends
    // From the call on, the object counts as dead although references still reach it. Code that
    // holds one within the same frame has to tell the two states apart.
    EXPECT_FALSE(obj.alive());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rref);
    EXPECT_FALSE(tref);
    EXPECT_EQ(gFrames, 0);  // no frame event after the destroy call
    // Using a dead reference throws; it does not hand out a dangling pointer.
    EXPECT_THROW((void)rref->label, MissingReferenceError);
    EXPECT_EQ(gEvents.back(), "r:destroyed");
    EXPECT_EQ(scene().Find("doomed"), nullptr);
}

TEST_F(ObjectTest, DelayedDestroyWaitsForGameTime) {
    SceneObject& obj = scene().CreateObject();
    Ref<SceneObject> ref(obj);
    Destroy(obj, 0.5f);
    // 0.45 s is before the 0.5 s delay, and the further 0.1 s brings it to 0.55 s.
    RunFor(0.45f);
    EXPECT_TRUE(ref);
    RunFor(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectTest, SearchBelowSkipsInactiveObjectsButNeverTheObjectItself) {
    SceneObject& root = scene().CreateObject("root");
    SceneObject& hidden = scene().CreateObject("hidden");
    hidden.transform().SetParent(&root.transform());
    hidden.AddComponent<Recorder>().label = "hidden";
    hidden.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Recorder>(true), nullptr);
    // The object the search starts from is looked at even when it is inactive.
    EXPECT_NE(hidden.GetComponentInChildren<Recorder>(), nullptr);
    root.AddComponent<Recorder>().label = "root";
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The search upwards begins with the object itself, so it finds its own component before that
    // of root.
    EXPECT_EQ(hidden.GetComponentInParent<Recorder>()->label, "hidden");
    // Below a hidden object everything counts as hidden, even when searching from that object.
    SceneObject& below = scene().CreateObject("below");
    below.transform().SetParent(&hidden.transform());
    below.AddComponent<Recorder>().label = "below";
    // Only hidden itself is found. "below" is switched on but inactive through its parent, so it
    // takes the flag to include it, which gives 2 here and 3 from root.
    EXPECT_EQ(hidden.GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(hidden.GetComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 3u);
}

TEST_F(ObjectTest, CopyingRemapsReferencesInsideTheCopyAndKeepsOthers) {
    SceneObject& outside = scene().CreateObject("outside");
    SceneObject& root = scene().CreateObject("root");
    SceneObject& part = scene().CreateObject("part");
    part.transform().SetParent(&root.transform());
    part.transform().SetLocalPosition({0, 1, 0});
    Recorder& rec = part.AddComponent<Recorder>();
    rec.label = "part";
    Linker& link = root.AddComponent<Linker>();
    link.other = &outside;
    link.recorder = &rec;
    link.anchor = &part.transform();
    // One target inside the copied tree and one outside it, so a single list has to be remapped in
    // part.
    link.list = {Ref<SceneObject>(part), Ref<SceneObject>(outside)};
    link.speed = 7;

    // The position applies to the copied root only. The part keeps its local (0, 1, 0) and ends up
    // at (10, 1, 0).
    SceneObject& copy = Instantiate(root, {10, 0, 0}, Quaternion::identity());
    Linker* c = copy.GetComponent<Linker>();
    ASSERT_NE(c, nullptr);
    SceneObject& copiedPart = copy.transform().GetChild(0).object();
    // The target is not part of what was copied, so the copy shares it with the original.
    EXPECT_EQ(c->other.Get(), &outside);
    EXPECT_EQ(c->recorder.Get(), copiedPart.GetComponent<Recorder>());
    EXPECT_EQ(c->recorder->label, "part");
    EXPECT_EQ(c->anchor.Get(), &copiedPart.transform());
    ASSERT_EQ(c->list.size(), 2u);
    EXPECT_EQ(c->list[0].Get(), &copiedPart);
    EXPECT_EQ(c->list[1].Get(), &outside);
    EXPECT_EQ(c->speed, 7);
    ExpectNear(copiedPart.transform().position(), {10, 1, 0});
    // The copy's creation event ran after every field was in place (the original's ran before its
    // label was set).
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "part:create"), 1);
}

TEST_F(ObjectTest, CopyingKeepsFieldsVisitedThroughATemporary) {
    // Enums and narrow integers reach the visitors as a temporary int.
    Settings& s = scene().CreateObject().AddComponent<Settings>();
    s.mode = Mode::Third;
    // Fits an unsigned byte but not a signed one, so a wrong conversion on the way through int
    // would show.
    s.small = 200;
    s.modes = {Mode::Second, Mode::Third};
    Settings& copy = Instantiate(s);
    EXPECT_EQ(copy.mode, Mode::Third);
    EXPECT_EQ(copy.small, 200);
    EXPECT_EQ(copy.modes, (std::vector<Mode>{Mode::Second, Mode::Third}));
}

TEST_F(ObjectTest, CopyingAComponentGivesTheSameComponentOnTheCopy) {
    SceneObject& root = scene().CreateObject("root");
    Recorder& rec = root.AddComponent<Recorder>();
    rec.label = "x";
    // Given a component, Instantiate copies its whole object and returns the matching component on
    // the copy. The new parent here is the very object being copied.
    Recorder& copy = Instantiate(rec, &root.transform());
    EXPECT_NE(&copy, &rec);
    EXPECT_EQ(copy.label, "x");
    EXPECT_EQ(copy.transform().parent(), &root.transform());
}

TEST_F(ObjectTest, ObjectsKeptAcrossLoadsSurviveAndOthersGo) {
    SceneObject& kept = scene().CreateObject("kept");
    SceneObject& gone = scene().CreateObject("gone");
    Ref<SceneObject> keptRef(kept), goneRef(gone);
    // Moves the object into the persistent scene at once, without waiting for a load.
    KeepAcrossLoads(kept);
    engine.CreateScene("extra");
    // The load fails in the call itself, so an object that was not marked to be kept is still
    // there.
    EXPECT_THROW(engine.LoadScene("NoSuchScene"), AssetError);
    EXPECT_TRUE(goneRef);
    EXPECT_EQ(&kept.transform().root().object(), &kept);
    EXPECT_EQ(kept.scene(), &engine.persistentScene());
    EXPECT_TRUE(kept.activeInHierarchy());
}

TEST_F(ObjectTest, MovingAnObjectIntoAnotherSceneTellsItsComponents) {
    SceneObject& obj = scene().CreateObject();
    Watcher& w = obj.AddComponent<Watcher>();
    Scene& other = engine.CreateScene("Simulation", {true});
    engine.MoveObjectToScene(obj, other);
    EXPECT_EQ(obj.scene(), &other);
    // Exactly one call: joining the first scene on creation does not count as a move.
    EXPECT_EQ(w.moves, 1);
    EXPECT_EQ(engine.FindScene("Simulation"), &other);
}

}  // namespace
