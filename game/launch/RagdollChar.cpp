/*
 * Throws a ragdoll by one impulse on its hips and gathers its skinned renderers on request.
 */
#include "game/launch/RagdollChar.h"

#include "platform/core/SceneObject.h"

#include "platform/physics/Rigidbody.h"
#include "platform/render/SkinnedMeshRenderer.h"

using namespace Pelk;

void RagdollChar::Reflect(FieldVisitor& v) {
    v("animatedChar", animatedChar);
    v("_hips", _hips);
    v("_renderers", _renderers);
}

void RagdollChar::Init(Vector3 velocity) {
    _hips->AddForce(velocity, ForceMode::Impulse);
}

void RagdollChar::SelectRenderers() {
    std::vector<SkinnedMeshRenderer*> found;
    object().GetComponentsInChildren(found);
    // Replaces the earlier list, so repeated calls do not pile up duplicates.
    _renderers.assign(found.begin(), found.end());
}
