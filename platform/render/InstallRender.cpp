#include "platform/Install.h"

namespace Pelk {

void InstallRender(Engine&) {}

}  // namespace Pelk
