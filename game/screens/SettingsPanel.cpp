#include "game/screens/SettingsPanel.h"


#include "game/flow/GameManager.h"
#include "game/launch/TouchHandler.h"
#include "game/screens/ConsentPanel.h"
#include "game/screens/GameFeel.h"
#include "game/screens/LookShop.h"
#include "game/screens/SwitchIcon.h"
#include "game/screens/UIManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiText.h"

using Pelk::Time;

void SettingsPanel::Reflect(Pelk::FieldVisitor& v) {
    v("group", group);
    v("title", title);
    v("pauseButtons", pauseButtons);
    v("menuButtons", menuButtons);
    v("statistics", statistics);
    v("fadeTime", fadeTime);
}

void SettingsPanel::OnCreate() {
    I = this;
}

void SettingsPanel::OnStart() {
    if (Pelk::UiGroup* g = group.Get()) g->SetAlpha(0.0f);
    SetTakesInput(false);
}

bool SettingsPanel::IsPaused() {
    const SettingsPanel* panel = I.Get();
    return panel && panel->_paused;
}

void SettingsPanel::SetTakesInput(bool takes) {
    if (Pelk::UiGroup* g = group.Get()) g->interactable = g->blocksRaycasts = takes;
}

void SettingsPanel::Show(bool pause) {
    if (Pelk::SceneObject* b = pauseButtons.Get()) b->SetActive(pause);
    if (Pelk::SceneObject* b = menuButtons.Get()) b->SetActive(!pause);
    if (Pelk::UiText* t = title.Get()) t->SetText(pause ? "PAUSED" : "SETTINGS");
    SwitchIcon::RefreshAll();
    _shown = true;
    // The card takes every press at once, so none reaches the screen below while it fades in.
    SetTakesInput(true);
}

void SettingsPanel::Pause() {
    if (_paused || !GameManager::isRunning) return;
    GameFeel::OnPress();
    _paused = true;
    // Game time stands still, as while the game is hidden: physics, tasks, tweens and the launcher's
    // swing all wait, and the launcher takes no press until the level runs on.
    Time::SetTimeScale(0.0f);
    if (TouchHandler* touch = TouchHandler::I.Get()) {
        _touchWasActive = touch->IsActive();
        touch->Release();
        touch->Enable(false);
    }
    Show(true);
}

void SettingsPanel::OpenSettings() {
    if (_shown) return;
    GameFeel::OnPress();
    Show(false);
}

void SettingsPanel::Close() {
    if (!_shown) return;
    GameFeel::OnPress();
    _shown = false;
    SetTakesInput(false);
    if (!_paused) return;
    _paused = false;
    Time::SetTimeScale(1.0f);
    if (TouchHandler* touch = TouchHandler::I.Get(); touch && _touchWasActive) touch->Enable(true);
}

void SettingsPanel::Restart() {
    if (!_paused) return;
    _paused = false;
    _shown = false;
    SetTakesInput(false);
    Time::SetTimeScale(1.0f);
    // The run ends here, as a failure does, so that the level loaded again can start.
    GameManager::isRunning = false;
    GameManager::canStart = false;
    if (UIManager* ui = UIManager::I.Get()) ui->ReloadScene(false);
}

void SettingsPanel::OnFrame() {
    const Pelk::Input& input = Pelk::Engine::Current().input();
    if (input.GetKeyDown(Pelk::Keys::Escape)) {
        // The back key closes what is on top: the statistics card, then this one, else it pauses.
        if (ConsentPanel* card = statistics.Get(); card && card->shown())
            card->Close();
        else if (LookShop* shop = LookShop::I.Get(); shop && shop->shown())
            shop->Close();
        else if (_shown)
            Close();
        else
            Pause();
    }
    if (Pelk::UiGroup* g = group.Get()) {
        const float step = fadeTime > 0.0f ? Time::unscaledDeltaTime() / fadeTime : 1.0f;
        const float to = _shown ? 1.0f : 0.0f;
        g->SetAlpha(Pelk::Mathf::MoveTowards(g->alpha, to, step));
    }
}

void SettingsPanel::OnDestroyed() {
    // A scene left while paused must not hand the stopped clock to the next one.
    if (_paused) Time::SetTimeScale(1.0f);
    _paused = false;
}
