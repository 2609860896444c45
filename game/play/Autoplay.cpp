#include "game/play/Autoplay.h"

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/screens/UIManager.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/ui/UiButton.h"

using namespace Pelk;

void Autoplay::Push(InputEvent::Kind kind) {
    InputEvent e;
    e.kind = kind;
    // The middle of the screen, a little below the centre, where a thumb rests.
    e.position = {_engine.screenWidth() * 0.5f, _engine.screenHeight() * 0.4f};
    _engine.input().Push(e);
}

void Autoplay::OnFrameEnd() {
    switch (_stage) {
        case Stage::WaitingForMenu: {
            UIManager* ui = UIManager::I.Get();
            if (!GameManager::canStart || !ui) return;
            // The play control takes presses once the main menu has faded in.
            UiButton* play = ui->GetButtons().play.Get();
            if (play) {
                if (!play->IsReachable()) return;
                play->Press();
            } else {
                UiGroup* menu = ui->GetPanel().mainMenu.Get();
                if (menu && !menu->interactable) return;
                ui->StartGame();
            }
            _stage = Stage::WaitingForStart;
            return;
        }
        case Stage::WaitingForStart:
            if (!GameManager::isRunning) return;
            Push(InputEvent::Kind::PointerDown);
            _stage = Stage::Holding;
            return;
        case Stage::Holding: {
            LevelHandler* handler = LevelHandler::I.Get();
            Level* level = handler ? handler->GetLevel() : nullptr;
            if (level && !level->lsChars.empty() && GameManager::isRunning) return;
            Push(InputEvent::Kind::PointerUp);
            _stage = Stage::Released;
            return;
        }
        case Stage::Released:
            return;
    }
}
