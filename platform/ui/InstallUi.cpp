#include "platform/Install.h"

namespace Pelk {

void InstallUi(Engine&) {}

}  // namespace Pelk
