#include "platform/Install.h"

namespace Pelk {

void InstallServices(Engine&) {}

}  // namespace Pelk
