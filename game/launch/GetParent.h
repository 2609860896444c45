#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

class CharController;

/// Sits on every body part of a ragdoll: leads the course back to the part's character and spawns
/// the character's contact effect where the part hits something.
class GetParent : public Pelk::Component {
    PELK_COMPONENT(GetParent)
  public:
    Pelk::Ref<CharController> parent;
    /// Taken from the character's `fxTemplate` when the part starts.
    Pelk::Ref<Pelk::SceneObject> effectTemplate;

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnStart() override;
    void OnContact(const Pelk::Contact& contact) override;
};
