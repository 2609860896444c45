#include "platform/Install.h"

namespace Pelk {

void InstallPhysics(Engine&) {}

}  // namespace Pelk
