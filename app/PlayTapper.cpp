/*
 * Presses the menu's play control once, after the first frame in which it can be reached, by
 * pushing a down and an up at its centre into the engine's input.
 */
#include "app/PlayTapper.h"

#include "game/play/Autoplay.h"
#include "game/screens/UIManager.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiButton.h"

bool PlayTapper::AfterFrame() {
    if (_tapped || !UIManager::I) return true;
    Pelk::UiButton* play = UIManager::I->GetButtons().play.Get();
    if (!Autoplay::Reachable(play)) return true;
    // Set before the layout check, so a control without a layout is not tried again.
    _tapped = true;
    const auto* layout = play->GetComponent<Pelk::RectLayout>();
    if (!layout) return true;
    Pelk::Rect r = layout->screenRect();
    Pelk::InputEvent e;
    e.position = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    e.kind = Pelk::InputEvent::Kind::PointerDown;
    _engine.input().Push(e);
    e.kind = Pelk::InputEvent::Kind::PointerUp;
    _engine.input().Push(e);
    return true;
}
