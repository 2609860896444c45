// The level editor of the debug overlay on a real level: a level saved unchanged is the same
// bytes, a moved part changes only its position, and every change can be undone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/course/Draggable.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/debug/LevelEditor.h"
#include "platform/loop/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "tests/app/GameOnCopiedAssets.h"

namespace fs = std::filesystem;
using AppTesting::Slurp;
using Pelk::LevelEditor;
using Pelk::SceneObject;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class LevelEditorTest : public AppTesting::GameOnCopiedAssets {
  protected:
    LevelEditorTest() : GameOnCopiedAssets("pelk-editor"), editor(engine) {
        engine.LoadSceneNow("Game");
        engine.RunFrames(2, 1.0f / 60.0f);
        level = &LevelHandler::I->GetLevel()->object();
        editor.Open(*level, "templates/Level1.json");
    }

    SceneObject* Part(const std::string& name) {
        for (auto& c : level->children())
            if (c->name == name) return c.get();
        return nullptr;
    }
    fs::path file() const { return assets.dir() / "templates" / "Level1.json"; }

    LevelEditor editor;
    SceneObject* level = nullptr;
};

}  // namespace

TEST_F(LevelEditorTest, ALevelSavedUnchangedIsTheSameFile) {
    const std::string original = Slurp(file());
    ASSERT_TRUE(editor.Save()) << editor.error();
    const std::string saved = Slurp(file());
    // The saved file says what the shipped one says, in the house format.
    EXPECT_EQ(nlohmann::json::parse(saved), nlohmann::json::parse(original));
    EXPECT_EQ(saved.find("\t"), std::string::npos);
    EXPECT_NE(saved.find("\n  \"components\": [\n    {\"type\": \"Level\", "), std::string::npos) << saved;

    // A file in the house format, opened and saved unchanged, is byte for byte the same.
    LevelEditor again(engine);
    again.Open(*level, "templates/Level1.json");
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(Slurp(file()), saved);
    if (original == saved) SUCCEED() << "the shipped file is already in the house format";
}

TEST_F(LevelEditorTest, APartTheGameMovesBySelfIsSavedWhereTheFilePutsIt) {
    const std::string before = editor.SaveText();
    SceneObject* gate = Part("Gate Holder");
    ASSERT_NE(gate, nullptr);
    // A moving gate or a rotator moves without the editor: the file keeps its own pose.
    gate->transform().SetLocalPosition(gate->transform().localPosition() + Pelk::Vector3{2, 0, 0});
    gate->transform().SetLocalRotation(Pelk::Quaternion::Euler({0, 45, 0}));
    EXPECT_EQ(editor.SaveText(), before);
}

TEST_F(LevelEditorTest, AMovedPartSavesOnlyItsPositionAndUndoTakesItBack) {
    ASSERT_TRUE(editor.Save());
    const std::string before = editor.SaveText();
    SceneObject* gate = Part("Gate Holder");
    ASSERT_NE(gate, nullptr);
    const LevelEditor::Pose start = LevelEditor::PoseOf(*gate);

    LevelEditor::Pose moved = start;
    moved.position.x += 1.5f;
    editor.SetPose(*gate, moved);
    const std::string after = editor.SaveText();
    std::vector<std::string> a = Lines(before), b = Lines(after);
    ASSERT_EQ(a.size(), b.size());
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) changed.push_back(b[i]);
    ASSERT_EQ(changed.size(), 1u) << after;
    EXPECT_NE(changed[0].find("\"position\": [1.5, 3.7, 4.5]"), std::string::npos) << changed[0];

    EXPECT_TRUE(editor.Undo());
    EXPECT_EQ(LevelEditor::PoseOf(*gate), start);
    EXPECT_EQ(editor.SaveText(), before);
    EXPECT_TRUE(editor.Redo());
    EXPECT_EQ(LevelEditor::PoseOf(*gate), moved);

    // Turned and scaled back to the file's values: nothing to write.
    LevelEditor::Pose turned = start;
    turned.rotation = Pelk::Quaternion::Euler({0, 90, 0});
    editor.SetPose(*gate, turned);
    EXPECT_NE(editor.SaveText().find("\"rotation\": [0, 90, 0]"), std::string::npos);
    editor.SetPose(*gate, start);
    EXPECT_EQ(editor.SaveText(), before);
}

TEST_F(LevelEditorTest, CopiesAndRemovalsAreSavedAndUndone) {
    ASSERT_TRUE(editor.Save());
    const std::string before = editor.SaveText();
    SceneObject* gate = Part("Gate Holder");
    ASSERT_NE(gate, nullptr);
    SceneObject* copy = editor.Duplicate(*gate);
    ASSERT_NE(copy, nullptr);
    LevelEditor::Pose p = LevelEditor::PoseOf(*copy);
    p.position.z += 3.0f;
    editor.SetPose(*copy, p);
    std::string text = editor.SaveText();
    // The copy's ids are its own, and its gate refers to its own holder.
    EXPECT_NE(text.find("\"id\": \"g1Holder_2\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"parent\": {\"ref\": \"g1Holder_2\"}"), std::string::npos);
    EXPECT_NE(text.find("\"position\": [0, 3.7, 7.5]"), std::string::npos);

    editor.Delete(*gate);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_EQ(editor.SaveText().find("\"id\": \"g1Holder\""), std::string::npos);
    while (editor.Undo()) {
    }
    EXPECT_TRUE(gate->activeSelf());
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(editor.SaveText(), before);
}

TEST_F(LevelEditorTest, ARayPicksThePartItHitsFirst) {
    SceneObject* gate = Part("Gate Holder");
    ASSERT_NE(gate, nullptr);
    Pelk::Vector3 at = gate->transform().position();
    // Straight down onto the gate's bar, and past the level's side.
    EXPECT_EQ(editor.Pick(Pelk::Ray({at.x, at.y + 10.0f, at.z}, {0, -1, 0})), gate);
    EXPECT_EQ(editor.Pick(Pelk::Ray({40.0f, 50.0f, 0.0f}, {0, -1, 0})), nullptr);
}

TEST_F(LevelEditorTest, DraggableObjectsArePickedAnywhereInTheScene) {
    // Two boxes side by side high above the course: only the marked one is draggable.
    auto box = [&](const char* name, float x, bool draggable) -> SceneObject& {
        SceneObject& obj = engine.activeScene().CreateObject(name);
        obj.transform().SetPosition({x, 40.0f, 0.0f});
        obj.AddComponent<Pelk::MeshRenderer>();
        if (draggable) obj.AddComponent<Draggable>();
        return obj;
    };
    SceneObject& marked = box("Marked", 0.0f, true);
    box("Plain", 3.0f, false);
    EXPECT_EQ(editor.PickWith(Pelk::Ray({0.0f, 60.0f, 0.0f}, {0, -1, 0}), "Draggable"), &marked);
    EXPECT_EQ(editor.PickWith(Pelk::Ray({3.0f, 60.0f, 0.0f}, {0, -1, 0}), "Draggable"), nullptr);
}
