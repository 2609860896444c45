#include "game/course/WheelController.h"

#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void WheelController::Reflect(FieldVisitor& v) {
    v("rb", rb);
}

void WheelController::OnTriggerEntered(Collider&) {
    // Only the first entry releases the body; later ones find it no longer kinematic.
    if (rb->kinematic()) rb->SetKinematic(false);
}
