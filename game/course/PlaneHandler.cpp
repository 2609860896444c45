#include "game/course/PlaneHandler.h"

#include "game/flow/GameManager.h"
#include "game/screens/GameFeel.h"
#include "platform/physics/Contact.h"

using namespace Pelk;

void PlaneHandler::OnContact(const Contact& contact) {
    // Only a contact that fails a running level uses the plane up: one before the start (a
    // character settling on the grass) leaves it for the real fall.
    if (!isActive || !GameManager::isRunning) return;
    isActive = false;
    // The slow beat first: the fail panel waits for it.
    GameFeel::OnFailingContact(contact.object());
    GameManager::OnLevelFailed();
}
