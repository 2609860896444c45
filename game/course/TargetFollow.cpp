#include "game/course/TargetFollow.h"

#include "game/flow/GameManager.h"
#include "platform/core/Transform.h"

using namespace Pelk;

void TargetFollow::OnFrame() {
    // The target is read only during play, so it must be set by then.
    if (GameManager::isRunning) transform().SetPosition(target->position());
}
