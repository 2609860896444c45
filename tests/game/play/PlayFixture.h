#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/screens/UIManager.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/input/Input.h"
#include "platform/input/Recording.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Objects.h"
#include "platform/loop/Time.h"
#include "platform/services/DeviceServices.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiButton.h"

namespace PlayTesting {

/// The real game on a fresh headless engine: every module, the assets under assets/, an in-memory
/// progress store, and the engine's own run state (Idle). Frames are those of the program
/// (1/60 s), so a recorded input plays here exactly as it does in `pelk-launch`.
class PlayTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    PlayTest() : PlayTest(Pelk::EngineOptions::Headless()) {}
    explicit PlayTest(const Pelk::EngineOptions& options) : engine(options) {
        Pelk::InstallDefaultModules(engine);
        RegisterGameComponents();
    }

    void Frames(int n) { engine.RunFrames(n, kFrame); }
    void RunFor(float seconds) { engine.RunFor(seconds, kFrame); }
    /// Steps until `done` holds or `seconds` have passed; true when it held.
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (double end = engine.time() + seconds; engine.time() < end;) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    void LoadGame() { engine.LoadSceneNow("Game"); }
    /// The Game scene with its main menu faded in.
    void OpenMenu() {
        LoadGame();
        RunFor(0.5f);
    }
    /// The saved level under way: play tapped on the menu, the in-game panel faded in.
    void StartLevel() {
        OpenMenu();
        Tap(*ui().GetButtons().play);
        RunFor(0.5f);
    }
    /// Plays the recorded run assets/inputs/NAME.rec from the next frame on, frame by frame.
    void PlayInput(const std::string& name) {
        std::ifstream in(engine.assets().Resolve("inputs/" + name + ".rec"));
        std::stringstream text;
        text << in.rdbuf();
        engine.input().AddSource(Pelk::MakeInputSource(Pelk::Recording::Parse(text.str())));
    }
    /// Pointer events as a finger makes them; each is seen by the next frame.
    void Pointer(Pelk::InputEvent::Kind kind, Pelk::Vector2 at) {
        Pelk::InputEvent e;
        e.kind = kind;
        e.position = at;
        engine.input().Push(e);
        Frames(1);
    }
    void Down(Pelk::Vector2 at) { Pointer(Pelk::InputEvent::Kind::PointerDown, at); }
    void Up(Pelk::Vector2 at) { Pointer(Pelk::InputEvent::Kind::PointerUp, at); }
    /// Taps the middle of a control, as laid out on the screen.
    void Tap(const Pelk::UiButton& button) {
        Pelk::Rect r = button.GetComponent<Pelk::RectLayout>()->screenRect();
        Pelk::Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        Down(at);
        Up(at);
    }
    /// The first T of the active scene, hidden ones too; throws when there is none.
    template <class T>
    T& First() {
        std::vector<T*> all;
        for (const auto& root : engine.activeScene().roots()) root->GetComponentsInChildren(all, true);
        if (all.empty()) throw std::runtime_error("no such component in the scene");
        return *all.front();
    }
    /// The button on the object named `name`, hidden ones too; throws when there is none.
    Pelk::UiButton& ButtonNamed(const std::string& name) {
        std::vector<Pelk::UiButton*> all;
        for (const auto& root : engine.activeScene().roots()) root->GetComponentsInChildren(all, true);
        for (Pelk::UiButton* b : all)
            if (b->object().name == name) return *b;
        throw std::runtime_error("no button " + name);
    }
    /// The level of this scene.
    Level& level() { return *LevelHandler::I->GetLevel(); }
    UIManager& ui() { return *UIManager::I; }
    Pelk::DeviceServices& services() { return Pelk::DeviceServices::Current(); }

    Pelk::Engine engine;
};

}  // namespace PlayTesting
