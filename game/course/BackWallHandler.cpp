/*
 * Sends the character behind a touching part to layer 13, found through the part's GetParent link;
 * other objects are ignored.
 */
#include "game/course/BackWallHandler.h"

#include "game/launch/CharController.h"
#include "game/launch/GetParent.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Contact.h"

using namespace Pelk;

void BackWallHandler::OnContact(const Contact& contact) {
    if (auto* link = contact.object().GetComponent<GetParent>()) link->parent->LayerChanger(13);
}
