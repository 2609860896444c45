#include "game/course/Rotator.h"

#include "platform/core/Transform.h"
#include "platform/loop/Time.h"

using namespace Pelk;

void Rotator::OnFrame() {
    // At 90 degrees per second, a 0.02 s frame turns 1.8 degrees.
    transform().Rotate(_rot * Time::deltaTime());
}
