#include "game/course/PlaneHandler.h"

#include "game/flow/GameManager.h"

using namespace Pelk;

void PlaneHandler::OnContact(const Contact&) {
    if (!isActive) return;
    isActive = false;
    GameManager::OnLevelFailed();
}
