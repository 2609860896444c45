#include "game/GameComponents.h"
#include "game/launch/CharController.h"
#include "game/launch/GetParent.h"
#include "game/launch/PlayerController.h"
#include "game/launch/RagdollChar.h"
#include "game/launch/RagdollFlail.h"
#include "game/launch/TouchHandler.h"
#include "platform/core/Assets.h"
#include "platform/ui/UiActions.h"

using namespace Pelk;

void RegisterLaunchComponents() {
    ComponentType::Register<TouchHandler>();
    ComponentType::Register<CharController>();
    ComponentType::Register<GetParent>();
    ComponentType::Register<RagdollChar>();
    ComponentType::Register<RagdollFlail>();
    ComponentType::Register<PlayerController>();
    // Every launch pushes from the player component's arm: a Game scene without one is refused
    // when it loads, not when the first character flies.
    AssetStore::RequireComponent("Game", PlayerController::kTypeName);
    // A scene control may switch touch input on or off.
    UiActions::Register<TouchHandler>("TouchHandler.Enable",
                                      [](TouchHandler& t, const UiActions::Arg& a) { t.Enable(a.flag); });
}
