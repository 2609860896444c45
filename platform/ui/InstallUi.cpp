#include "platform/Install.h"
#include "platform/loop/Engine.h"
#include "platform/ui/UiModule.h"

namespace Pelk {

void InstallUi(Engine& engine) {
    UiModule::Of(engine);
}

}  // namespace Pelk
