/*
 * Adds the device services to an engine unless it already has them.
 */
#include "platform/Install.h"
#include "platform/loop/Engine.h"
#include "platform/services/DeviceServices.h"

namespace Pelk {

void InstallServices(Engine& engine) {
    if (!engine.Module<DeviceServices>()) engine.AddModule(std::make_unique<DeviceServices>(engine));
}

}  // namespace Pelk
