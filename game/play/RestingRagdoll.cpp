#include "game/play/RestingRagdoll.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/loop/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void RestingRagdoll::OnStart() {
    // Room for every part and joint now (hidden ones too), so that arriving and coming to rest
    // ask the heap for nothing.
    object().GetComponentsInChildren(_parts, true);
    object().GetComponentsInChildren(_joints, true);
    _parts.clear();
    _joints.clear();
}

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
    float fastest = 0.0f;
    bool still = true;
    for (Rigidbody* part : parts) {
        float v = part->velocity().magnitude();
        fastest = std::max(fastest, v);
        still = still && v <= speed && part->angularVelocity().magnitude() <= turn;
    }
    if (!_calmed && calmBrake > 0.0f && fastest < calm) {
        // Down from the landing's speeds: what is left is limbs swinging out and sliding, lost faster.
        for (Rigidbody* part : parts) part->SetDrag(calmBrake, calmBrake);
        _calmed = true;
    }
    if (!still) {
        _still = 0.0f;
        return;
    }
    _still += Time::fixedDeltaTime();
    if (_still < seconds) return;
    // Joints first, then the bodies: each part's colliders stay, as still scenery where it lies.
    _joints.clear();
    object().GetComponentsInChildren(_joints);
    for (Joint* j : _joints) j->SetEnabled(false);
    for (Rigidbody* part : parts) part->SetEnabled(false);
    _held = true;
}
