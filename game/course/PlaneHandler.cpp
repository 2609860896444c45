#include "game/course/PlaneHandler.h"

#include "game/flow/GameManager.h"
#include "game/screens/GameFeel.h"
#include "platform/physics/Contact.h"

using namespace Pelk;

void PlaneHandler::OnContact(const Contact& contact) {
    if (!isActive) return;
    isActive = false;
    bool running = GameManager::isRunning;
    GameManager::OnLevelFailed();
    if (running) GameFeel::OnFailingContact(contact.object());
}
