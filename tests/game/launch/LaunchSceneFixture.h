#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/launch/TouchHandler.h"
#include "game/screens/PrizeHandler.h"
#include "game/screens/UIManager.h"
#include "platform/input/Input.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "tests/game/launch/CharacterFixture.h"
#include "tests/game/launch/FieldSetter.h"

namespace GameTesting {

/// The parts of the game scene that touch input works with, built in code: the screen with its
/// panels, buttons, texts, joystick images and highlights; a level handler whose test level lines
/// up a row of the test character; the launcher (a pivot at the origin with its arm as first
/// child, resting at local (1, 1, 0)), the player component and the hand marker. Call Build, then
/// StartPlay to press the play control.
class LaunchSceneTest : public CharacterTest {
  protected:
    struct Options {
        int charCount = 3;
        bool useJoystick = false;
        float sensitivty = 0.5f;
    };

    void Build(Options o) {
        BuildScreen();
        BuildLevelTemplate(o.charCount);

        pivot = &scene().CreateObject("HammerParent");
        arm = &Child(*pivot, "Hammer", {1, 1, 0});
        SceneObject& player = scene().CreateObject("Player");
        player.AddComponent<PlayerController>().hammer = &arm->transform();
        hand = &scene().CreateObject("Hand");

        SceneObject& levels = scene().CreateObject("LevelHandler");
        SceneObject& pool = scene().CreateObject("Pool");
        auto& handler = levels.AddComponent<LevelHandler>();
        FieldSetter::Set(handler, "testLevel", levelTemplate);
        FieldSetter::Set(handler, "pool", &pool);

        SceneObject& input = scene().CreateObject("TouchHandler");
        touch = &input.AddComponent<TouchHandler>();
        touch->useJoystick = o.useJoystick;
        FieldSetter::Set(*touch, "hammerParent", pivot);
        FieldSetter::Set(*touch, "hand", hand);
        FieldSetter::Set(*touch, "sensitivty", o.sensitivty);
        FieldSetter::Set(*touch, "img_outerCircle", ring);
        FieldSetter::Set(*touch, "img_innerCircle", knob);
        Steps(1);
    }

    /// Presses the play control: play starts when the level is armed.
    void StartPlay() { UIManager::I->StartGame(); }

    Level& level() { return *LevelHandler::I->GetLevel(); }

    // Pointer events, seen by the game at the next frame.
    void Press(Vector2 at) { Push(InputEvent::Kind::PointerDown, at); }
    void Move(Vector2 to) { Push(InputEvent::Kind::PointerMove, to); }
    void Release(Vector2 at) { Push(InputEvent::Kind::PointerUp, at); }

    /// Steps frames until `seconds` of game time have passed since `from`, recording when each
    /// character was launched (its animated form hidden) and calling `each` after every frame.
    void RunUntil(double from, double seconds, const std::function<void()>& each = {}) {
        while (engine.time() + 1e-6 < from + seconds) {
            Steps(1);
            for (std::size_t i = 0; i < row.size(); ++i)
                if (launchedAt[i] < 0.0 && !row[i]->animatedChar->activeSelf())
                    launchedAt[i] = engine.time() - from;
            if (each) each();
        }
    }
    /// Remembers the row as the level lined it up, for RunUntil.
    void WatchRow() {
        row.clear();
        for (auto& c : level().lsChars) row.push_back(c.Get());
        launchedAt.assign(row.size(), -1.0);
    }

    SceneObject* pivot = nullptr;
    SceneObject* arm = nullptr;
    SceneObject* hand = nullptr;
    SceneObject* ring = nullptr;
    SceneObject* knob = nullptr;
    SceneObject* levelTemplate = nullptr;
    std::vector<SceneObject*> highlights;
    SceneObject* mainMenu = nullptr;
    SceneObject* play = nullptr;
    SceneObject* tapToStart = nullptr;
    TouchHandler* touch = nullptr;
    std::vector<CharController*> row;
    std::vector<double> launchedAt;

  private:
    void Push(InputEvent::Kind kind, Vector2 at) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        engine.input().Push(e);
    }
    SceneObject& Child(SceneObject& parent, const std::string& name, Vector3 local) {
        SceneObject& o = scene().CreateObject(name);
        o.transform().SetParent(&parent.transform(), false);
        o.transform().SetLocalPosition(local);
        return o;
    }
    template <class T>
    SceneObject& Widget(const std::string& name) {
        SceneObject& o = scene().CreateObject(name);
        o.AddComponent<RectLayout>();
        o.AddComponent<T>();
        return o;
    }

    void BuildScreen() {
        SceneObject& screen = scene().CreateObject("UIManager");
        auto& ui = screen.AddComponent<UIManager>();
        const char* panels[] = {"mainMenu", "gameIn", "success", "fail"};
        for (const char* name : panels) {
            SceneObject& panel = Widget<UiGroup>(name);
            panel.GetComponent<UiGroup>()->alpha = 0.0f;
            FieldSetter::Set(ui, std::string("pnl.") + name, &panel);
            if (std::string(name) == "mainMenu") mainMenu = &panel;
        }
        tapToStart = &Widget<UiImage>("TapToStart");
        FieldSetter::Set(ui, "img.taptoStart", tapToStart);
        for (int k = 0; k < 4; ++k) highlights.push_back(&Widget<UiImage>("Highlight" + std::to_string(k)));
        FieldSetter::Set(ui, "img.joystickHighlights", highlights);
        FieldSetter::Set(ui, "img.vibrations", std::vector<SceneObject*>{&Widget<UiImage>("Vibration")});
        play = &Widget<UiButton>("Play");
        FieldSetter::Set(ui, "btn.play", play);
        FieldSetter::Set(ui, "btn.nextLevel", &Widget<UiButton>("NextLevel"));
        FieldSetter::Set(ui, "btn.getPrize", &Widget<UiButton>("GetPrize"));
        FieldSetter::Set(ui, "txt.level", &Widget<UiText>("LevelText"));
        FieldSetter::Set(ui, "txt.score", &Widget<UiText>("ScoreText"));
        FieldSetter::Set(ui, "txt.tutorial", &Widget<UiText>("Tutorial"));
        scene().CreateObject("PrizeHandler").AddComponent<PrizeHandler>();

        ring = &Widget<UiImage>("Ring");
        ring->GetComponent<RectLayout>()->sizeDelta = {200, 200};
        ring->SetActive(false);
        knob = &Widget<UiImage>("Knob");
        knob->transform().SetParent(&ring->transform(), false);
        knob->GetComponent<RectLayout>()->sizeDelta = {80, 80};
    }

    void BuildLevelTemplate(int charCount) {
        SceneObject& root = templates.CreateObject("Level");
        SceneObject& start = templates.CreateObject("Start");
        start.transform().SetParent(&root.transform(), false);
        start.transform().SetLocalPosition({-3, 1, 0});
        SceneObject& select = templates.CreateObject("Select");
        select.transform().SetParent(&root.transform(), false);
        select.transform().SetLocalPosition({-1, 1, 0});
        auto& lvl = root.AddComponent<Level>();
        lvl.charCount = charCount;
        lvl.charTemplate = charTemplate->GetComponent<CharController>();
        lvl.startPos = &start.transform();
        lvl.selectCharPos = &select.transform();
        levelTemplate = &root;
    }
};

}  // namespace GameTesting
