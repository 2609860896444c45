/*
 * Throws a touching character off the pad. The contact is traced through GetParent to its
 * character, that character's last bounce time is checked, and only then are its ragdoll's
 * velocities changed.
 */
#include "game/course/Trampoline.h"

#include <algorithm>

#include "game/launch/CharController.h"
#include "game/launch/GetParent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/loop/Time.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void Trampoline::Reflect(FieldVisitor& v) {
    v("bounceSpeed", bounceSpeed);
    v("rest", rest);
}

void Trampoline::OnContact(const Contact& contact) {
    auto* link = contact.object().GetComponent<GetParent>();
    if (!link || !link->parent || !link->parent->ragdollChar) return;
    CharController& c = *link->parent;
    const double now = Time::time();
    auto last =
        std::find_if(_lastBounce.begin(), _lastBounce.end(), [&c](const auto& e) { return e.first == &c; });
    if (last == _lastBounce.end()) {
        _lastBounce.emplace_back(&c, now);
    } else if (now - last->second < rest) {
        // An ignored contact leaves the stored time alone, so steady touching cannot put off the
        // next bounce.
        return;
    } else {
        last->second = now;
    }
    ++_bounces;
    // Every part leaves together, or the ragdoll would be torn at its joints.
    const Vector3 up = transform().up();
    for (Rigidbody* body : c.ragdollChar->GetComponentsInChildren<Rigidbody>()) {
        Vector3 v = body->velocity();
        // Replaces only the speed along up: with up (0, 1, 0) and bounceSpeed 9, a body at (2, -5,
        // 0) gains 14 and leaves at (2, 9, 0).
        body->SetVelocity(v + up * (bounceSpeed - Vector3::Dot(v, up)));
    }
}
