#include "game/course/Breakable.h"

#include <vector>

#include "game/course/ReadOnlyAttribute.h"
#include "game/screens/GameFeel.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Objects.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void Breakable::Reflect(FieldVisitor& v) {
    v("_replacement", _replacement);
    v("_breakForce", _breakForce);
    v("_collisionMultiplier", _collisionMultiplier);
    // Its state, shown to the developer but not for editing.
    ReadOnlyAttribute::Field(v, "_broken", _broken);
}

void Breakable::OnContact(const Contact& contact) {
    if (_broken) return;
    float speed = contact.relativeVelocity.magnitude();
    if (speed < _breakForce) return;
    // Set before anything else: the other contacts of this step find the object broken already.
    _broken = true;
    Transform& t = transform();
    SceneObject& copy = Instantiate(*_replacement, t.position(), t.rotation());
    Vector3 centre = contact.GetContact(0).point;
    std::vector<Rigidbody*> bodies;
    copy.GetComponentsInChildren(bodies);
    for (Rigidbody* body : bodies)
        body->AddExplosionPush(speed * _collisionMultiplier, centre, 2.0f, 0.0f, ForceMode::Force);
    object().SetActive(false);
    GameFeel::OnCrateBroken(t.position());
}
