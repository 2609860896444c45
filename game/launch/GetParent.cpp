/*
 * Answers a ragdoll part's collisions: a contact that passes the layer test spawns the character's
 * effect at the first contact point, turned to the surface normal, and is reported to GameFeel.
 */
#include "game/launch/GetParent.h"

#include "game/launch/CharController.h"
#include "game/screens/GameFeel.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Objects.h"
#include "platform/physics/Contact.h"

using namespace Pelk;

void GetParent::Reflect(FieldVisitor& v) {
    v("parent", parent);
    v("effectTemplate", effectTemplate);
}

void GetParent::OnStart() {
    effectTemplate = parent->fxTemplate;
}

void GetParent::OnContact(const Contact& contact) {
    int other = contact.object().layer();
    // Parts that share a layer spawn nothing when they knock together.
    if (other == object().layer() || other == 15) return;
    const ContactPoint& p = contact.GetContact(0);
    if (effectTemplate)
        Instantiate(*effectTemplate, p.point, Quaternion::FromToRotation(Vector3::up(), p.normal));
    Debug::DrawRay(p.point, p.normal, Color::white());
    GameFeel::OnPartHit(contact);
}
