#include "game/GameComponents.h"
#include "game/launch/CharController.h"
#include "game/launch/GetParent.h"
#include "game/launch/PlayerController.h"
#include "game/launch/RagdollChar.h"
#include "game/launch/TouchHandler.h"
#include "platform/ui/UiActions.h"

using namespace Pelk;

void RegisterLaunchComponents() {
    ComponentType::Register<TouchHandler>();
    ComponentType::Register<CharController>();
    ComponentType::Register<GetParent>();
    ComponentType::Register<RagdollChar>();
    ComponentType::Register<PlayerController>();
    // A scene control may switch touch input on or off.
    UiActions::Register<TouchHandler>("TouchHandler.Enable",
                                      [](TouchHandler& t, const UiActions::Arg& a) { t.Enable(a.flag); });
}
