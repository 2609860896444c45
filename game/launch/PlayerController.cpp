/*
 * Reads the player's speed from the shared tuning values and lists the component's references for
 * reflection.
 */
#include "game/launch/PlayerController.h"

#include "game/flow/Configs.h"
#include "platform/core/SceneObject.h"

using namespace Pelk;

float PlayerController::Speed() const {
    return Configs::Player::speed;
}

void PlayerController::Reflect(FieldVisitor& v) {
    v("_animator", _animator);
    v("hammer", hammer);
}
