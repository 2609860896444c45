/*
 * Plays one level through four stages, checked at the end of each frame: press play, wait for the
 * run to begin, hold the pointer down, let it go. Each stage returns until its condition is met,
 * so a frame makes at most one move, and Released does nothing until Restart sets the first stage
 * again. The static helpers keep no state of their own and read the UI and level singletons afresh
 * on each call, so other drivers can use them without an Autoplay.
 */
#include "game/play/Autoplay.h"

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/screens/UIManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"

using namespace Pelk;

bool Autoplay::Reachable(const UiButton* b) {
    return b && b->object().activeInHierarchy() && b->IsReachable();
}

bool Autoplay::PressPlay() {
    UIManager* ui = UIManager::I.Get();
    if (!GameManager::canStart || !ui) return false;
    // The play control takes presses once the main menu has faded in.
    UiButton* play = ui->GetButtons().play.Get();
    if (play) {
        if (!play->IsReachable()) return false;
        play->Press();
    } else {
        // Without a play control the menu group decides: one that is not interactable yet means
        // try again next frame, while no group at all starts the game at once.
        UiGroup* menu = ui->GetPanel().mainMenu.Get();
        if (menu && !menu->interactable) return false;
        ui->StartGame();
    }
    return true;
}

bool Autoplay::PressNextLevel() {
    UIManager* ui = UIManager::I.Get();
    if (!ui) return false;
    auto& buttons = ui->GetButtons();
    if (Reachable(buttons.nextLevel.Get())) {
        buttons.nextLevel->Press();
        return true;
    }
    // Pressing the prize control still returns false, so the caller must keep calling until the
    // next-level control becomes reachable.
    if (Reachable(buttons.getPrize.Get())) buttons.getPrize->Press();
    return false;
}

UiButton* Autoplay::ReachableRetry() {
    UIManager* ui = UIManager::I.Get();
    UiGroup* fail = ui ? ui->GetPanel().fail.Get() : nullptr;
    if (!fail) return nullptr;
    // The first child with a button settles the answer: if it can't be pressed, later children are
    // not tried.
    for (auto& child : fail->object().children())
        if (auto* b = child->GetComponent<UiButton>()) return Reachable(b) ? b : nullptr;
    return nullptr;
}

bool Autoplay::RowEmpty() {
    LevelHandler* handler = LevelHandler::I.Get();
    Level* level = handler ? handler->GetLevel() : nullptr;
    return !level || level->lsChars.empty();
}

void Autoplay::Push(InputEvent::Kind kind) {
    InputEvent e;
    e.kind = kind;
    // The middle of the screen, a little below the centre, where a thumb rests.
    e.position = {_engine.screenWidth() * 0.5f, _engine.screenHeight() * 0.4f};
    _engine.input().Push(e);
}

void Autoplay::OnFrameEnd() {
    switch (_stage) {
        case Stage::WaitingForMenu:
            if (PressPlay()) _stage = Stage::WaitingForStart;
            return;
        case Stage::WaitingForStart:
            if (!GameManager::isRunning) return;
            Push(InputEvent::Kind::PointerDown);
            _stage = Stage::Holding;
            return;
        case Stage::Holding:
            // The end of the run also ends the hold; otherwise characters left in the row would
            // keep the pointer down.
            if (!RowEmpty() && GameManager::isRunning) return;
            Push(InputEvent::Kind::PointerUp);
            _stage = Stage::Released;
            return;
        case Stage::Released:
            return;
    }
}
