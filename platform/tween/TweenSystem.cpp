#include "platform/tween/TweenSystem.h"

namespace Pelk {

void TweenSystem::Advance(float) {}
void TweenSystem::KillAll() {}
std::size_t TweenSystem::activeCount() const { return 0; }

}  // namespace Pelk
