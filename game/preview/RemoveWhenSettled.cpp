/*
 * Destroys its object when the first of three limits is reached: time at rest, age or height.
 */
#include "game/preview/RemoveWhenSettled.h"

#include "platform/core/SceneObject.h"
#include "platform/loop/Objects.h"
#include "platform/loop/Time.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void RemoveWhenSettled::OnFrame() {
    if (_leaving) return;
    float dt = Time::deltaTime();
    _age += dt;
    const Rigidbody* body = GetComponent<Rigidbody>();
    bool still = body && body->velocity().magnitude() < restSpeed;
    // One moving frame restarts the count: after 1.4 s of rest and a nudge, the default still asks
    // for a full 1.5 s.
    _still = still ? _still + dt : 0.0f;
    if (_still >= restSeconds || _age >= lifetime || transform().position().y < lowestY) {
        _leaving = true;
        Destroy(object());
    }
}
