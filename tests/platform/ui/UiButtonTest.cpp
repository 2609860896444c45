/*
 * Checks how pointer presses travel through the UI: which graphic is hit, whether its button may
 * take the press, and whether the game still sees it. Tests queue pointer events and step the
 * engine, then compare the listener's count with a probe component that reads the input as game
 * code would. The rest covers what widget groups, tints and canvas order do to the draw list, and
 * how buttons declared in scene text find their operations by name. A draw list is built anew on
 * request, so changed colours and alphas show only after another build.
 */
#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "tests/platform/ui/UiFixture.h"

using namespace Pelk;

namespace {

// What the game sees of the pointer: presses that reach it.
class PointerProbe : public Component {
    PELK_COMPONENT(PointerProbe)
  public:
    int downs = 0;
    void OnFrame() override {
        // A press taken by a button no longer shows as a pointer down when components run their
        // frame, so this counts only what the UI let through.
        if (Engine::Current().input().pointerDown()) ++downs;
    }
};

// A component with operations that scenes bind to buttons.
class Counter : public Component {
    PELK_COMPONENT(Counter)
  public:
    float total = 0;
    bool flag = false;
    void Reflect(FieldVisitor& v) override { v("total", total); }
};

class UiButtonTest : public Testing::UiTest {
  protected:
    // The group sits on a full-screen panel above the button, so its settings gate the button. The
    // button covers x 340 to 740 and y 860 to 1060 on the 1080x1920 screen, which decides the
    // points inside and outside it used below.
    UiButtonTest() {
        panel = &Widget("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).object();
        group = &panel->AddComponent<UiGroup>();
        buttonObject = &Box("Play", panel, {0, 0}, {400, 200}).object();
        image = &buttonObject->AddComponent<UiImage>();
        button = &buttonObject->AddComponent<UiButton>();
        button->AddListener([this] { ++pressed; });
        probe = &scene().CreateObject("Probe").AddComponent<PointerProbe>();
        // Runs a frame with the widgets in place before a test sends input.
        engine.Step(kFrame);
    }

    // Presses at `at`, holds a frame, releases at `release`.
    void Tap(Vector2 at, Vector2 release) {
        // Events are only queued here; the next step handles them.
        Down(at);
        engine.Step(kFrame);
        // A second frame with the pointer still held: the press must not be counted again.
        engine.Step(kFrame);
        Up(release);
        engine.Step(kFrame);
    }

    const Vector2 centre{540, 960};
    SceneObject* panel = nullptr;
    UiGroup* group = nullptr;
    SceneObject* buttonObject = nullptr;
    UiImage* image = nullptr;
    UiButton* button = nullptr;
    PointerProbe* probe = nullptr;
    int pressed = 0;
};

TEST_F(UiButtonTest, APressOnAButtonIsTakenFromTheGameAndTheReleasePressesIt) {
    Down(centre);
    engine.Step(kFrame);
    EXPECT_EQ(probe->downs, 0);
    EXPECT_TRUE(button->pressed());
    // Going down only arms the button; the listener runs on release.
    EXPECT_EQ(pressed, 0);
    // The pressed tint shows on the button's graphic.
    image->color = Color(1, 0.5f, 0.5f, 1);
    const UiDrawItem& item = ui().BuildDrawList().items.at(0);
    // The tint multiplies the image's own colour: green is 0.5 times the tint's green, while red,
    // being 1, leaves the tint's red unchanged in the vertices.
    EXPECT_FLOAT_EQ(item.color.g, 0.5f * button->pressedColor.g);
    EXPECT_FLOAT_EQ(ui().drawList().vertices.at(item.firstVertex).color.r, button->pressedColor.r);

    // x = 690 is still inside the button, whose right edge is at 740, so moving within it keeps
    // the press.
    Up(centre + Vector2(150, 0));
    engine.Step(kFrame);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(button->pressed());

    // A press elsewhere goes to the game.
    Tap({50, 50}, {50, 50});
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(pressed, 1);
}

TEST_F(UiButtonTest, AReleaseOffTheButtonCancelsThePress) {
    Down(centre);
    engine.Step(kFrame);
    Move({50, 50});
    engine.Step(kFrame);
    EXPECT_FALSE(button->pressed());
    Up({50, 50});
    engine.Step(kFrame);
    EXPECT_EQ(pressed, 0);
    // The button took the press when it went down, so cancelling it does not hand it to the game
    // afterwards.
    EXPECT_EQ(probe->downs, 0);
}

TEST_F(UiButtonTest, OnlyReachableButtonsTakePresses) {
    struct Case {
        const char* what;
        bool groupInteractable, groupBlocks, buttonInteractable, active;
        bool reachable;
    } cases[] = {
        {"all on", true, true, true, true, true},
        {"group not interactable", false, true, true, true, false},
        {"group lets rays through", true, false, true, true, false},
        {"button not interactable", true, true, false, true, false},
        {"button hidden", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        // Every case sets all four switches, so nothing carries over from the one before.
        group->interactable = c.groupInteractable;
        group->blocksRaycasts = c.groupBlocks;
        button->interactable = c.buttonInteractable;
        buttonObject->SetActive(c.active);
        // The counters run on through the loop, so each case looks at the difference.
        const int before = pressed, downsBefore = probe->downs;
        Tap(centre, centre);
        EXPECT_EQ(button->IsReachable(), c.reachable) << c.what;
        EXPECT_EQ(pressed - before, c.reachable ? 1 : 0) << c.what;
        // Each press goes to exactly one side: what the button does not take reaches the game,
        // even where its image is still shown and the group blocks rays.
        EXPECT_EQ(probe->downs - downsBefore, c.reachable ? 0 : 1) << c.what;
    }
}

TEST_F(UiButtonTest, AGroupFurtherUpGatesTheButtonAndItsTintShowsIt) {
    // A nested group: the outer one decides even when the inner one allows.
    group->interactable = true;
    UiGroup& outer = canvasObject->AddComponent<UiGroup>();
    outer.interactable = false;
    EXPECT_FALSE(button->IsReachable());
    // Only a lost interactable flag shows as disabled. A group that lets rays through, checked
    // further down, makes the button unreachable but leaves its normal tint.
    EXPECT_EQ(button->tint(), button->disabledColor);
    outer.interactable = true;
    outer.blocksRaycasts = false;
    EXPECT_FALSE(button->IsReachable());
    EXPECT_EQ(button->tint(), button->normalColor);
    // A disabled group has no say, although its blocksRaycasts is still false.
    outer.SetEnabled(false);
    EXPECT_TRUE(button->IsReachable());
}

TEST_F(UiButtonTest, AGraphicOnTopKeepsPressesFromTheButtonUnlessItLetsThemThrough) {
    // Added under the canvas after the panel, so it lies on top, and at 600 by 600 it hides the
    // whole button.
    UiImage& cover = Box("Cover", nullptr, {0, 0}, {600, 600}).object().AddComponent<UiImage>();
    // The new widget needs a layout before a hit test can find it.
    ui().Layout();
    EXPECT_EQ(ui().RaycastAt(centre), &cover);
    EXPECT_EQ(ui().ButtonAt(centre), nullptr);
    cover.raycastTarget = false;
    EXPECT_EQ(ui().ButtonAt(centre), button);
    // A child graphic of the button (its label) hands the press to the button.
    UiImage& icon = Box("Icon", buttonObject, {0, 0}, {50, 50}).object().AddComponent<UiImage>();
    ui().Layout();
    EXPECT_EQ(ui().RaycastAt(centre), &icon);
    // The hit graphic is the icon, but the search for a button goes on to its parents. The cover
    // lies above both and is passed over, its raycastTarget being off.
    EXPECT_EQ(ui().ButtonAt(centre), button);
}

TEST_F(UiButtonTest, GroupAlphaMultipliesDownToEveryWidget) {
    group->SetAlpha(0.5f);
    UiGroup& inner = buttonObject->AddComponent<UiGroup>();
    inner.alpha = 0.5f;
    image->color = Color(0.2f, 0.4f, 0.6f, 0.8f);
    const UiDrawList& list = ui().BuildDrawList();
    ASSERT_EQ(list.items.size(), 1u);
    // 0.8 of the image x 0.5 x 0.5 from the two groups = 0.2. The colour channels are not dimmed,
    // so blue stays 0.6.
    EXPECT_FLOAT_EQ(list.items[0].color.a, 0.2f);
    EXPECT_FLOAT_EQ(list.items[0].color.b, 0.6f);
    EXPECT_FLOAT_EQ(list.vertices.at(list.items[0].firstVertex).color.a, 0.2f);
    // The groups' share alone, 0.5 x 0.5, without the image's alpha.
    EXPECT_FLOAT_EQ(UiGroup::Effective(*buttonObject).alpha, 0.25f);

    // A panel faded out draws nothing, yet its state is unchanged.
    group->SetAlpha(0.0f);
    EXPECT_TRUE(ui().BuildDrawList().items.empty());
    // Back to full alpha first, so that the empty list below is due to the disabled image alone.
    group->SetAlpha(1.0f);
    image->SetEnabled(false);
    EXPECT_TRUE(ui().BuildDrawList().items.empty());
}

TEST_F(UiButtonTest, ScenesBindPressesToOperationsByName) {
    // Registered under the full name, yet the scene below writes just "Add" for one call and
    // "Counter.Flag" for another: both forms must be found on the target.
    UiActions::Register<Counter>("Counter.Add",
                                 [](Counter& c, const UiActions::Arg& a) { c.total += a.number; });
    UiActions::Register<Counter>("Counter.Flag",
                                 [](Counter& c, const UiActions::Arg& a) { c.flag = a.flag; });
    // Lets the scene text name this type; it has to come before the build.
    ComponentType::Register<Counter>();
    engine.assets().BuildFromText(R"({"objects": [
        {"id": "c", "name": "Counter", "components": [{"type": "Counter"}]},
        {"id": "ui", "name": "Ui", "components": [{"type": "RectLayout"}, {"type": "Canvas"}]},
        {"id": "b", "name": "Button", "parent": "ui", "components": [
            {"type": "RectLayout", "sizeDelta": [100, 100]}, {"type": "UiImage"},
            {"type": "UiButton", "onClick": [
                {"target": {"ref": "c"}, "method": "Add", "number": 2},
                {"target": {"ref": "c"}, "method": "Counter.Flag", "arg": true},
                {"target": {"ref": "c"}, "method": "Missing"}]}]}]})",
                                  "buttons.json", scene());
    auto* counter = scene().Find("Counter")->GetComponent<Counter>();
    auto* bound = scene().Find("Ui")->GetComponentInChildren<UiButton>();
    ASSERT_TRUE(counter && bound);
    // The third entry names an unknown operation: it is logged, and the two others still take
    // effect.
    bound->Press();
    EXPECT_FLOAT_EQ(counter->total, 2.0f);
    EXPECT_TRUE(counter->flag);
    EXPECT_TRUE(engine.log().Contains("UI action \"Missing\": nothing on \"Counter\""));

    // A copy of the button calls the same operations.
    Instantiate(*bound).Press();
    EXPECT_FLOAT_EQ(counter->total, 4.0f);
    // With its target gone, a press does nothing but say so.
    engine.DestroyImmediate(counter->object());
    bound->Press();
    EXPECT_TRUE(engine.log().Contains("its target object is not there"));
}

TEST_F(UiButtonTest, CanvasesDrawInSortingOrderParentsFirst) {
    image->color = Color::red();
    UiImage& child = Box("Child", buttonObject, {0, 0}, {10, 10}).object().AddComponent<UiImage>();
    SceneObject& overlayObject = scene().CreateObject("Overlay");
    overlayObject.AddComponent<Canvas>().sortingOrder = 5;
    Box("Top", &overlayObject, {0, 0}, {10, 10}).object().AddComponent<UiImage>();
    // 5 against 10 puts the overlay first, though it was created last; within one canvas a parent
    // comes before its child.
    canvas->sortingOrder = 10;
    const UiDrawList& list = ui().BuildDrawList();
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].object->name, "Top");
    EXPECT_EQ(list.items[1].object, buttonObject);
    EXPECT_EQ(list.items[2].object, &child.object());
}

}  // namespace
