#include "game/play/RestingRagdoll.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/loop/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void RestingRagdoll::OnPhysicsStep() {
    if (_held) return;
    if (std::find(settledLayers.begin(), settledLayers.end(), object().layer()) == settledLayers.end()) {
        _still = 0.0f;
        return;
    }
    // The parts never change: gathered once, at the first step on a settled layer.
    if (_parts.empty()) object().GetComponentsInChildren(_parts);
    const std::vector<Rigidbody*>& parts = _parts;
    if (!_braked && brake > 0.0f) {
        // Arrived: the parts lose their motion quickly, as on a soft floor.
        for (Rigidbody* part : parts) part->SetDrag(brake, brake);
        _braked = true;
    }
    for (Rigidbody* part : parts) {
        if (part->velocity().magnitude() > speed || part->angularVelocity().magnitude() > turn) {
            _still = 0.0f;
            return;
        }
    }
    _still += Time::fixedDeltaTime();
    if (_still < seconds) return;
    // Joints first, then the bodies: each part's colliders stay, as still scenery where it lies.
    std::vector<Joint*> joints;
    object().GetComponentsInChildren(joints);
    for (Joint* j : joints) j->SetEnabled(false);
    for (Rigidbody* part : parts) part->SetEnabled(false);
    _held = true;
}
