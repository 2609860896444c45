/*
 * Checks the visitor that turns a component's Reflect calls into a flat list of fields and writes
 * queued edits back through the same calls. Probe offers fields of many kinds, with nested
 * records, lists and references among them. Edits are queued before probe->Reflect(v), because
 * they are applied during that walk; fields() and writes() are read after it. The last test
 * repeats this inside an ImGui frame, with the visitor drawing widgets.
 */
#include <gtest/gtest.h>
#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/debug/InspectorVisitor.h"
#include "tests/support/EngineTest.h"

namespace Pelk {
namespace {

// Has a Reflect of its own without being a component, so it is listed as a record with its fields
// below it, both as a single member and as a list element.
struct Stop {
    std::string label;
    float at = 0.0f;
    void Reflect(FieldVisitor& v) {
        v("label", label);
        v("at", at);
    }
};

enum class Mood { Calm, Wild };
// The argument is unnamed and unused: only its type matters, to pick the overload for this enum.
constexpr EnumValues<Mood> ValuesOf(Mood) {
    return {Mood::Calm, Mood::Wild};
}

class Probe final : public Component {
    PELK_COMPONENT(Probe)
  public:
    bool armed = true;
    int count = 3;
    std::int64_t big = 1;
    float speed = 1.5f;
    double weight = 2.0;
    std::string title = "probe";
    Vector2 size{1, 2};
    Vector3 offset{1, 2, 3};
    Vector3Int cell{4, 5, 6};
    Quaternion turn;
    Color tint{1, 0, 0, 1};
    Mood mood = Mood::Calm;
    // Listed as Int64, while the enum above it is listed as Int.
    unsigned mask = 7;
    Ref<SceneObject> target;
    Ref<Probe> buddy;
    Stop home{"home", 0.5f};
    std::vector<Stop> stops{{"a", 1.0f}, {"b", 2.0f}};
    std::vector<int> ids{10, 20};

    // The order of these calls is the order of the expected rows. A field added here needs its
    // rows in the listing test, and the count of 28 in the drawing test changes with it.
    void Reflect(FieldVisitor& v) override {
        v("armed", armed);
        v("count", count);
        v("big", big);
        v("speed", speed);
        v("weight", weight);
        v("title", title);
        v("size", size);
        v("offset", offset);
        v("cell", cell);
        v("turn", turn);
        v("tint", tint);
        v("mood", mood);
        v("mask", mask);
        v("target", target);
        v("buddy", buddy);
        v("home", home);
        v("stops", stops);
        v("ids", ids);
    }
};

class InspectorVisitorTest : public Testing::EngineTest {
  protected:
    InspectorVisitorTest() {
        SceneObject& obj = scene().CreateObject("Hero");
        probe = &obj.AddComponent<Probe>();
        probe->target = &scene().CreateObject("Goal");
        // A reference to its own component, which should read as the object's name followed by the
        // type: "Hero (Probe)".
        probe->buddy = probe;
    }
    Probe* probe = nullptr;
};

TEST_F(InspectorVisitorTest, ListsEveryFieldByPathKindAndDepthWithNestedRecordsAndLists) {
    InspectorVisitor v;
    probe->Reflect(v);
    struct Want {
        const char* path;
        FieldKind kind;
        int depth;
        const char* text;
    };
    // Depth counts the records and lists around a field: stops is at 0, stops[1] at 1 and
    // stops[1].at at 2. A list's text is its length, a record's is empty, and a rotation reads as
    // three angles, not four components.
    const std::vector<Want> want = {
        {"armed", FieldKind::Bool, 0, "true"},
        {"count", FieldKind::Int, 0, "3"},
        {"big", FieldKind::Int64, 0, "1"},
        {"speed", FieldKind::Float, 0, "1.5"},
        {"weight", FieldKind::Double, 0, "2"},
        {"title", FieldKind::String, 0, "probe"},
        {"size", FieldKind::Vector2, 0, "(1, 2)"},
        {"offset", FieldKind::Vector3, 0, "(1, 2, 3)"},
        {"cell", FieldKind::Vector3Int, 0, "(4, 5, 6)"},
        {"turn", FieldKind::Rotation, 0, "(0, 0, 0)"},
        {"tint", FieldKind::Color, 0, "(1, 0, 0, 1)"},
        {"mood", FieldKind::Int, 0, "0"},
        {"mask", FieldKind::Int64, 0, "7"},
        // References read as their target's name; a component's with its type.
        {"target", FieldKind::Reference, 0, "Goal"},
        {"buddy", FieldKind::Reference, 0, "Hero (Probe)"},
        {"home", FieldKind::Record, 0, ""},
        {"home.label", FieldKind::String, 1, "home"},
        {"home.at", FieldKind::Float, 1, "0.5"},
        {"stops", FieldKind::List, 0, "2"},
        {"stops[0]", FieldKind::Record, 1, ""},
        {"stops[0].label", FieldKind::String, 2, "a"},
        {"stops[0].at", FieldKind::Float, 2, "1"},
        {"stops[1]", FieldKind::Record, 1, ""},
        {"stops[1].label", FieldKind::String, 2, "b"},
        {"stops[1].at", FieldKind::Float, 2, "2"},
        {"ids", FieldKind::List, 0, "2"},
        {"ids[0]", FieldKind::Int, 1, "10"},
        {"ids[1]", FieldKind::Int, 1, "20"},
    };
    // Ends the test on a mismatch, since the loop below indexes the visitor's list by the size of
    // want.
    ASSERT_EQ(v.fields().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const InspectedField& f = v.fields()[i];
        SCOPED_TRACE(want[i].path);
        EXPECT_EQ(f.path, want[i].path);
        EXPECT_EQ(f.kind, want[i].kind);
        EXPECT_EQ(f.depth, want[i].depth);
        EXPECT_EQ(f.text, want[i].text);
    }
    // No edit was queued, so a walk that only reads must count no writes.
    EXPECT_EQ(v.writes(), 0);

    // A destroyed target reads as none.
    engine.DestroyImmediate(*probe->target.Get());
    // The first visitor walked before the destroy, so a new walk is needed to read the reference
    // again.
    InspectorVisitor again;
    probe->Reflect(again);
    ASSERT_NE(again.Find("target"), nullptr);
    EXPECT_EQ(again.Find("target")->text, "(none)");
}

TEST_F(InspectorVisitorTest, EditsWriteThroughToTheComponentsFields) {
    InspectorVisitor v;
    v.Edit("armed", false);
    // Whole numbers are queued as 64-bit integers and fractions as doubles, whatever the width of
    // the field: count, mood and mask take the same type as big.
    v.Edit("count", std::int64_t{42});
    // This value does not fit in 32 bits, so it would be lost if the edit were narrowed on its
    // way.
    v.Edit("big", std::int64_t{1} << 40);
    v.Edit("speed", 9.25);
    v.Edit("weight", -1.5);
    v.Edit("title", std::string("renamed"));
    v.Edit("size", Vector2{7, 8});
    v.Edit("offset", Vector3{-1, 0, 5});
    v.Edit("cell", Vector3Int{1, 1, 1});
    // A rotation is edited as Euler angles in degrees, so a Vector3 goes into a Quaternion field.
    v.Edit("turn", Vector3{0, 90, 0});
    v.Edit("tint", Color{0, 1, 0, 0.5f});
    v.Edit("mood", std::int64_t{1});
    v.Edit("mask", std::int64_t{255});
    v.Edit("home.label", std::string("base"));
    // Indices start at zero: this is the second stop, and the first must keep its 1.0.
    v.Edit("stops[1].at", 4.0);
    v.Edit("ids[0]", std::int64_t{11});
    probe->Reflect(v);

    // Thirteen edits to top-level fields and three to nested ones, each written once.
    EXPECT_EQ(v.writes(), 16);
    EXPECT_FALSE(probe->armed);
    EXPECT_EQ(probe->count, 42);
    EXPECT_EQ(probe->big, std::int64_t{1} << 40);
    EXPECT_FLOAT_EQ(probe->speed, 9.25f);
    EXPECT_DOUBLE_EQ(probe->weight, -1.5);
    EXPECT_EQ(probe->title, "renamed");
    EXPECT_EQ(probe->size, (Vector2{7, 8}));
    EXPECT_EQ(probe->offset, (Vector3{-1, 0, 5}));
    EXPECT_EQ(probe->cell, (Vector3Int{1, 1, 1}));
    // The angle has been through a quaternion and back, so it is compared with a tolerance.
    EXPECT_NEAR(probe->turn.eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(probe->tint.g, 1.0f);
    EXPECT_EQ(probe->tint.a, 0.5f);
    EXPECT_EQ(probe->mood, Mood::Wild);
    EXPECT_EQ(probe->mask, 255u);
    EXPECT_EQ(probe->home.label, "base");
    EXPECT_EQ(probe->stops[1].at, 4.0f);
    EXPECT_EQ(probe->stops[0].at, 1.0f);
    EXPECT_EQ(probe->ids, (std::vector<int>{11, 20}));
}

TEST_F(InspectorVisitorTest, AnEditOfTheWrongKindOrToNoFieldChangesNothing) {
    InspectorVisitor v;
    // Text for a float and a number for a string: neither is converted, and both fields keep their
    // values.
    v.Edit("speed", std::string("fast"));
    v.Edit("title", 3.0);
    v.Edit("missing", true);
    // The list has two elements, so the walk never reaches index 5, and the edit must not make the
    // list grow.
    v.Edit("stops[5].at", 1.0);
    probe->Reflect(v);
    EXPECT_EQ(v.writes(), 0);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->title, "probe");
    EXPECT_EQ(probe->stops.size(), 2u);
}

TEST_F(InspectorVisitorTest, DrawsItsWidgetsInAnOverlayFrameAndLeavesTheIdStackAsItFoundIt) {
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // With no file name ImGui neither loads nor saves window settings, so one run cannot change
    // the next.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(540, 960);
    io.DeltaTime = 1.0f / 60.0f;
    // Asking for the pixels builds the font atlas, which must exist before NewFrame here; the
    // pixels themselves are not used.
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("Inspector");
        // Every ID the visitor pushes must be popped again, or the widgets drawn after it would
        // get different IDs.
        int depth = ImGui::GetCurrentWindow()->IDStack.Size;
        // Lists and records start closed: their fields are still walked and still take edits.
        InspectorVisitor v(true);
        // Queued again in each frame because each has a new visitor; the second write stores the
        // same text, yet still counts as one.
        v.Edit("stops[0].label", std::string("first"));
        probe->Reflect(v);
        EXPECT_EQ(ImGui::GetCurrentWindow()->IDStack.Size, depth);
        EXPECT_EQ(v.fields().size(), 28u);
        EXPECT_EQ(v.writes(), 1);
        ImGui::End();
        ImGui::Render();
        // A new window stays hidden for its first frame while it measures itself.
        if (frame == 1) {
            EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
        }
    }
    EXPECT_EQ(probe->stops[0].label, "first");
    // The checks above are all EXPECTs, which do not leave the function, so the context is
    // destroyed even after a failure.
    ImGui::DestroyContext(ctx);
}

}  // namespace
}  // namespace Pelk
