/*
 * Plays the game through queued pointer events and button presses, moving at most one stage per
 * frame end. Menu leads to Waiting, which alternates with Holding until the level reports
 * finished; Outcome then goes back to Menu or on to Done, which quits the engine.
 */
#include "app/SimulatedPlayer.h"

#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoadManager.h"
#include "game/play/Autoplay.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/ui/UiButton.h"

using namespace Pelk;

SimulatedPlayer::SimulatedPlayer(Engine& engine, int lastLevel, unsigned seed)
    : _engine(engine), _lastLevel(lastLevel), _random(seed) {
    _patience = Patience();
}

void SimulatedPlayer::Push(InputEvent::Kind kind, float x) {
    InputEvent e;
    e.kind = kind;
    e.position = {x, _engine.screenHeight() * 0.35f};
    _engine.input().Push(e);
}

void SimulatedPlayer::OnFrameEnd() {
    const double now = _engine.unscaledTime();
    switch (_stage) {
        case Stage::Menu: {
            if (!Autoplay::PressPlay()) return;
            ++_tries;
            _stage = Stage::Waiting;
            _until = now + Uniform(0.2f, 1.0f);
            return;
        }
        case Stage::Waiting: {
            // Tested before isRunning and the wait, so a finished level is noticed at once.
            if (CurrentGameStatus().finished) {
                _stage = Stage::Outcome;
                return;
            }
            if (!GameManager::isRunning || now < _until) return;
            if (Autoplay::RowEmpty()) {
                // The last character left after a release: a tap lets go with the row empty.
                Push(InputEvent::Kind::PointerDown, _x);
                Push(InputEvent::Kind::PointerUp, _x);
                _until = now + 4.0;
                return;
            }
            // A press somewhere in the middle, a drag to a random aim, a hold of random length.
            float w = static_cast<float>(_engine.screenWidth());
            // On a screen 1000 wide the press lands between 350 and 650 and the aim between 100
            // and 900. The order of these draws is part of what a seed replays.
            _x = Uniform(0.35f, 0.65f) * w;
            _aim = _x + Uniform(-0.25f, 0.25f) * w;
            Push(InputEvent::Kind::PointerDown, _x);
            _stage = Stage::Holding;
            _until = now + Uniform(0.3f, 3.0f);
            return;
        }
        case Stage::Holding: {
            // Closes a tenth of the gap each frame: 100 pixels become 90, then 81.
            _x += (_aim - _x) * 0.1f;
            Push(InputEvent::Kind::PointerMove, _x);
            // An emptied row or a stopped game also ends the hold, and the release below still
            // pairs with the press.
            if (now < _until && !Autoplay::RowEmpty() && GameManager::isRunning) return;
            Push(InputEvent::Kind::PointerUp, _x);
            _stage = Stage::Waiting;
            _until = now + Uniform(0.1f, 1.0f);
            return;
        }
        case Stage::Outcome: {
            // The panel's control sends the level-finished report: a leaving player presses it too.
            if (CurrentGameStatus().result == "success") {
                // Worked out before the press, so nothing the press changes can affect it. With
                // _lastLevel 5, GetLevel() of 4 leaves and 3 plays on.
                bool leave = SaveLoadManager::GetLevel() + 1 >= _lastLevel;
                if (Autoplay::PressNextLevel()) {
                    _tries = 0;
                    _patience = Patience();
                    _stage = leave ? Stage::Done : Stage::Menu;
                }
                return;
            }
            UiButton* retry = Autoplay::ReachableRetry();
            if (!retry) return;
            retry->Press();
            // Out of patience, the player leaves with this level unwon.
            _stage = _tries >= _patience ? Stage::Done : Stage::Menu;
            return;
        }
        case Stage::Done:
            _engine.Quit();
            return;
    }
}
