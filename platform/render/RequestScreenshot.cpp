#include "platform/Install.h"

namespace Pelk {

bool RequestScreenshot(Engine&, const std::string&) { return false; }

}  // namespace Pelk
