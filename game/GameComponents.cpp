/*
 * Fills the component registry, starts the self-playing module and reports how the current level
 * stands. The status is polled, not stored: each call reads the level handler and the UI manager
 * afresh, and whatever is absent keeps its default in the result.
 */
#include "game/GameComponents.h"

#include <memory>
#include <string>

#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/flow/WrappingAdd.h"
#include "game/launch/CharController.h"
#include "game/play/Autoplay.h"
#include "game/play/CounterAnchor.h"
#include "game/play/IdleSway.h"
#include "game/play/RestingRagdoll.h"
#include "game/screens/UIManager.h"
#include "platform/loop/Engine.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiText.h"

void RegisterGameComponents() {
    RegisterFlowComponents();
    RegisterLaunchComponents();
    RegisterCourseComponents();
    RegisterScreensComponents();
    RegisterPreviewComponents();
    Pelk::ComponentType::Register<CounterAnchor>();
    Pelk::ComponentType::Register<IdleSway>();
    Pelk::ComponentType::Register<RestingRagdoll>();
}

GameStatus CurrentGameStatus() {
    GameStatus s;
    LevelHandler* handler = LevelHandler::I.Get();
    // The saved number counts from zero: a saved 0 is reported as level "1".
    if (handler && handler->GetLevel()) s.level = std::to_string(WrappingAdd(SaveLoadManager::GetLevel(), 1));
    UIManager* ui = UIManager::I.Get();
    if (!ui) return s;
    // The panel asked for last is the outcome on screen: the first end of a level decides it.
    Pelk::UiGroup* shown = ui->GetActivePanel();
    UIManager::Panels& panels = ui->GetPanel();
    // Without the null test, no active panel would equal an unset success panel and count as a
    // win.
    if (shown && shown == panels.success.Get())
        s.result = "success";
    else if (shown && shown == panels.fail.Get())
        s.result = "fail";
    // The score is the sum of the finishers' years: 3 and 4 give "7". Empty entries are skipped.
    int score = 0;
    for (const auto& c : ui->lsChar)
        if (c) score = WrappingAdd(score, c->year);
    s.score = std::to_string(score);
    if (s.result == "fail") {
        s.finished = true;
    } else if (s.result == "success") {
        // Done once the count-up shows the whole score (an empty finish leaves the scene's text).
        const Pelk::UiText* text = ui->GetTexts().score.Get();
        // With a score of 120, a label still reading "80" keeps this false until it reads "120". A
        // score of zero or less, or a missing label, leaves nothing to wait for.
        s.finished = score <= 0 || !text || text->text == s.score;
    }
    return s;
}

void StartAutoplay(Pelk::Engine& engine) {
    engine.AddModule(std::make_unique<Autoplay>(engine));
}
