/*
 * Lists the shield with the engine's UiModule on enable and removes it on disable, if engine and
 * module are found.
 */
#include "platform/ui/LabelShield.h"

#include "platform/loop/Engine.h"
#include "platform/ui/UiModule.h"

namespace Pelk {

void LabelShield::OnEnable() {
    UiModule::Of(Engine::Of(*this)).AddShield(*this);
}

void LabelShield::OnDisable() {
    Engine* engine = Engine::Find(*this);
    if (auto* ui = engine ? engine->Module<UiModule>() : nullptr) ui->RemoveShield(*this);
}

}  // namespace Pelk
