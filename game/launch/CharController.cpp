/*
 * Turns a waiting character into a flying ragdoll. Init swaps the two forms at once, and the
 * delayed Punch works out a push from the launcher arm's position and applies it to the bodies.
 * The pose copy walks both bone trees in parallel by child index, so the two forms need the same
 * child order.
 */
#include "game/launch/CharController.h"

#include <string>
#include <vector>

#include "game/flow/WrappingAdd.h"
#include "game/launch/PlayerController.h"
#include "game/launch/RagdollFlail.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/TextLabel.h"
#include "toolkit/DelayedAction.h"

using namespace Pelk;

void CharController::Reflect(FieldVisitor& v) {
    v("isLaunched", isLaunched);
    v("year", year);
    v("animatedChar", animatedChar);
    v("ragdollChar", ragdollChar);
    v("ragdollHip", ragdollHip);
    v("_force", _force);
    v("fxTemplate", fxTemplate);
    v("yearLabel", yearLabel);
}

void CharController::OnStart() {
    ragdollChar->SetActive(false);
}

const std::vector<Rigidbody*>& CharController::ragdollBodies() {
    // The flag, not an empty list, marks the search as done, so a ragdoll without bodies is
    // searched only once.
    if (!_ragdollBodiesGathered) {
        ragdollChar->GetComponentsInChildren(_ragdollBodies, true);
        _ragdollBodiesGathered = true;
    }
    return _ragdollBodies;
}

void CharController::Init(Vector3 velocity) {
    if (isLaunched) return;
    LayerChanger(3);
    ToggleDead();
    Toolkit::DelayedAction([this, velocity] { Punch(velocity); }, 0.1f).Execute(*this);
}

void CharController::Punch(Vector3) {
    Vector3 push = LaunchPush(PlayerController::I->hammer->position(), transform().position(), _force);
    PushRagdoll(*ragdollHip, push);
    if (const auto* flail = ragdollHip->GetComponent<RagdollFlail>())
        flail->Kick(*ragdollHip, push, Random::Current());
}

Vector3 CharController::LaunchPush(Vector3 armPosition, Vector3 charPosition, float force) {
    // Only directions count, not distances: with force 20, an arm at (0, 0, 5) and a character at
    // (3, 0, 4) give (0.6, 0, -0.2) * 20 = (12, 0, -4). Equal directions give no push.
    return (charPosition.normalized() - armPosition.normalized()) * force;
}

void CharController::PushRagdoll(Rigidbody& hips, Vector3 push) {
    hips.AddForce(push, ForceMode::Acceleration);
    std::vector<Rigidbody*> bodies;
    hips.object().GetComponentsInChildren(bodies);
    // The hips are in this list too, so they get both pushes. An impulse is divided by the body's
    // mass, so heavier parts gain less speed.
    for (Rigidbody* body : bodies) body->AddForce(push, ForceMode::Impulse);
}

void CharController::ToggleDead() {
    CopyTransformData(animatedChar->transform(), ragdollChar->transform());
    ragdollChar->SetActive(true);
    animatedChar->SetActive(false);
}

void CharController::LayerChanger(int layer) {
    // The first change (at the launch) makes room for every body, shown or hidden, so that the
    // later ones in play ask the heap for nothing.
    if (_bodies.capacity() == 0) ragdollChar->GetComponentsInChildren(_bodies, true);
    _bodies.clear();
    ragdollChar->GetComponentsInChildren(_bodies);
    for (Rigidbody* body : _bodies) body->object().SetLayer(layer);
}

void CharController::AddYear(int add) {
    Debug::Log("Eklendi");
    year = WrappingAdd(year, add);
    yearLabel->SetText(std::to_string(year));
}

void CharController::CopyTransformData(Transform& sourceTransform, Transform& destinationTransform) {
    // A mismatch skips only this branch; its sibling branches are still copied.
    if (sourceTransform.childCount() != destinationTransform.childCount()) {
        Debug::LogWarning("Objelerin Child'ları eşleşmiyor");
        return;
    }
    for (std::size_t i = 0; i < sourceTransform.childCount(); ++i) {
        Transform& s = sourceTransform.GetChild(i);
        Transform& d = destinationTransform.GetChild(i);
        // A bone is posed before its children, because turning it afterwards would carry them
        // along.
        if (s.object().name == "mixamorig:Hips") d.SetPosition(s.position());
        d.SetRotation(s.rotation());
        CopyTransformData(s, d);
    }
}
