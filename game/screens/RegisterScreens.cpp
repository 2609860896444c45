/*
 * Connects the screens to data by name: it registers their component types and then the UI
 * actions, each pairing a string such as "SettingsPanel.Pause" with a small lambda. The lambda
 * receives the target component and the action's argument and only forwards to a method, so guards
 * and state changes stay in the component. The strings are a contract with the buttons bound to
 * them, so a method can be renamed freely here but its action name cannot without changing those
 * bindings.
 */
#include "game/GameComponents.h"
#include "game/screens/CameraDirector.h"
#include "game/screens/CanvasFixer.h"
#include "game/screens/ChapterBar.h"
#include "game/screens/CoinCounter.h"
#include "game/screens/Confetti.h"
#include "game/screens/ConsentPanel.h"
#include "game/screens/GameFeel.h"
#include "game/screens/GestureHand.h"
#include "game/screens/HandMarker.h"
#include "game/screens/LevelTheme.h"
#include "game/screens/LookShop.h"
#include "game/screens/PrizeCanvas.h"
#include "game/screens/PrizeHandler.h"
#include "game/screens/PrizeRule.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/SoundBoard.h"
#include "game/screens/SwitchIcon.h"
#include "game/screens/UIManager.h"
#include "platform/ui/UiActions.h"

using Pelk::ComponentType;
using Pelk::UiActions;

void RegisterScreensComponents() {
    ComponentType::Register<UIManager>();
    ComponentType::Register<CanvasFixer>();
    ComponentType::Register<PrizeRule>();
    ComponentType::Register<PrizeHandler>();
    ComponentType::Register<PrizeCanvas>();
    ComponentType::Register<SoundBoard>();
    ComponentType::Register<GameFeel>();
    ComponentType::Register<SwitchIcon>();
    ComponentType::Register<HandMarker>();
    ComponentType::Register<CoinCounter>();
    ComponentType::Register<CameraDirector>();
    ComponentType::Register<Confetti>();
    ComponentType::Register<ThemeLook>();
    ComponentType::Register<LevelTheme>();
    ComponentType::Register<ConsentPanel>();
    ComponentType::Register<SettingsPanel>();
    ComponentType::Register<GestureHand>();
    ComponentType::Register<ChapterBar>();
    ComponentType::Register<LookTile>();
    ComponentType::Register<LookShop>();

    // The typed parameter fixes which component an action runs on: the button's target must carry
    // a UIManager here. Actions that ignore their argument leave it unnamed.
    UiActions::Register<UIManager>("UIManager.StartGame",
                                   [](UIManager& ui, const UiActions::Arg&) { ui.StartGame(); });
    // The flag arrives as ReloadScene's isSuccess, so a binding must set it to suit its panel: a
    // retry passes false, as SettingsPanel::Restart does.
    UiActions::Register<UIManager>(
        "UIManager.ReloadScene", [](UIManager& ui, const UiActions::Arg& arg) { ui.ReloadScene(arg.flag); });
    UiActions::Register<UIManager>("UIManager.ChangeHapticStatus",
                                   [](UIManager& ui, const UiActions::Arg&) { ui.ChangeHapticStatus(); });
    UiActions::Register<UIManager>("UIManager.ChangeSoundStatus",
                                   [](UIManager& ui, const UiActions::Arg&) { ui.ChangeSoundStatus(); });
    UiActions::Register<UIManager>("UIManager.ChangeShakeStatus",
                                   [](UIManager& ui, const UiActions::Arg&) { ui.ChangeShakeStatus(); });
    UiActions::Register<SettingsPanel>("SettingsPanel.Pause",
                                       [](SettingsPanel& panel, const UiActions::Arg&) { panel.Pause(); });
    UiActions::Register<SettingsPanel>(
        "SettingsPanel.OpenSettings",
        [](SettingsPanel& panel, const UiActions::Arg&) { panel.OpenSettings(); });
    // Serves both faces of the card: with a level paused it also restarts game time, and from the
    // menu's settings it only hides the card.
    UiActions::Register<SettingsPanel>("SettingsPanel.Close",
                                       [](SettingsPanel& panel, const UiActions::Arg&) { panel.Close(); });
    // Acts only while a level is paused; a press at any other time returns at once.
    UiActions::Register<SettingsPanel>("SettingsPanel.Restart",
                                       [](SettingsPanel& panel, const UiActions::Arg&) { panel.Restart(); });
    UiActions::Register<LookShop>("LookShop.Open",
                                  [](LookShop& shop, const UiActions::Arg&) { shop.Open(); });
    // Escape reaches the same Close directly through SettingsPanel::OnFrame, so closing work
    // belongs in the method, not in this lambda.
    UiActions::Register<LookShop>("LookShop.Close",
                                  [](LookShop& shop, const UiActions::Arg&) { shop.Close(); });
    UiActions::Register<LookShop>("LookShop.Select", [](LookShop& shop, const UiActions::Arg& arg) {
        // The argument's number becomes an int index, and a fraction would be dropped: 2.9 selects
        // 2.
        shop.Select(static_cast<int>(arg.number));
    });
    UiActions::Register<LookShop>("LookShop.Act", [](LookShop& shop, const UiActions::Arg&) { shop.Act(); });
    UiActions::Register<ConsentPanel>(
        "ConsentPanel.Answer",
        [](ConsentPanel& panel, const UiActions::Arg& arg) { panel.Answer(arg.flag); });
    UiActions::Register<ConsentPanel>("ConsentPanel.Open",
                                      [](ConsentPanel& panel, const UiActions::Arg&) { panel.Open(); });
    UiActions::Register<ConsentPanel>("ConsentPanel.Toggle",
                                      [](ConsentPanel& panel, const UiActions::Arg&) { panel.Toggle(); });
    UiActions::Register<ConsentPanel>("ConsentPanel.Delete",
                                      [](ConsentPanel& panel, const UiActions::Arg&) { panel.Delete(); });
    UiActions::Register<ConsentPanel>("ConsentPanel.Close",
                                      [](ConsentPanel& panel, const UiActions::Arg&) { panel.Close(); });
    // Bound to the canvas rather than to PrizeHandler because the button lives in a template that
    // is instantiated at run time, where it can name its own root. A second press is harmless:
    // PrizeHandler::ReceivePrize resets its index to -1 after the first.
    UiActions::Register<PrizeCanvas>(
        "PrizeCanvas.ReceivePrize",
        [](PrizeCanvas& canvas, const UiActions::Arg&) { canvas.ReceivePrize(); });
}
