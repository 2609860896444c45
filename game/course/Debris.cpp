/*
 * Collects the pieces' bodies at the start, then checks them on each physics step and drops each
 * one from the list as its body is switched off, so later steps cost less.
 */
#include "game/course/Debris.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/loop/Time.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void Debris::OnStart() {
    std::vector<Rigidbody*> bodies;
    object().GetComponentsInChildren(bodies);
    for (Rigidbody* b : bodies) {
        // A piece lies on the ground with its centre about half its smallest size above it.
        Vector3 s = b->transform().lossyScale();
        // Mirrored pieces have negative scales, hence the absolute values: (1, -0.4, 2) gives 0.2.
        // With the floor at -2, that piece stops once its centre is at -1.8 or lower.
        float half = 0.5f * std::min({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        _pieces.push_back({b, 0.0f, half});
    }
}

void Debris::OnPhysicsStep() {
    const float dt = Time::fixedDeltaTime();
    _age += dt;
    const bool expired = _age >= lifetime;
    std::erase_if(_pieces, [&](Piece& p) {
        if (!p.body) return true;
        Rigidbody& b = *p.body;
        Vector3 at = b.position();
        bool stop = expired;
        if (at.y - p.halfHeight <= floorHeight) {
            b.SetPosition({at.x, floorHeight + p.halfHeight, at.z});
            stop = true;
        } else if (b.velocity().magnitude() < speed) {
            p.still += dt;
            stop = stop || p.still >= seconds;
        } else {
            // One fast step restarts the count, so the slow time must be unbroken.
            p.still = 0.0f;
        }
        if (stop) b.SetEnabled(false);
        return stop;
    });
}
