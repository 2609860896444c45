/*
 * Pushes characters by wind in two stages. A part entering the trigger puts its character on a
 * list, and each physics step then tests the hips of every listed character against the box.
 * Nothing takes a character off the list, so leaving the box ends the push through that test
 * alone.
 */
#include "game/course/WindZone.h"

#include <algorithm>
#include <cmath>

#include "game/launch/CharController.h"
#include "game/launch/GetParent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void WindZone::Reflect(FieldVisitor& v) {
    v("acceleration", acceleration);
    v("size", size);
}

bool WindZone::Contains(Vector3 world) const {
    // In local space the box is centred on the origin, so half the size bounds each axis: size 2
    // accepts -1 to 1, both ends included.
    Vector3 local = transform().InverseTransformPoint(world);
    return std::abs(local.x) <= size.x * 0.5f && std::abs(local.y) <= size.y * 0.5f &&
           std::abs(local.z) <= size.z * 0.5f;
}

void WindZone::OnTriggerEntered(Collider& other) {
    auto* link = other.object().GetComponent<GetParent>();
    if (!link || !link->parent) return;
    CharController* c = link->parent.Get();
    // Many parts of one ragdoll can enter; a second entry for the same character would double its
    // push.
    if (std::find(_chars.begin(), _chars.end(), c) == _chars.end()) _chars.emplace_back(c);
}

void WindZone::OnPhysicsStep() {
    for (const Ref<CharController>& ref : _chars) {
        CharController* c = ref.Get();
        // A hidden ragdoll (still in the row, or put away) takes no wind.
        if (!c || !c->ragdollHip || !c->ragdollChar->activeSelf() || !Contains(c->ragdollHip->position()))
            continue;
        for (Rigidbody* body : c->ragdollBodies()) body->AddForce(acceleration, ForceMode::Acceleration);
    }
}
