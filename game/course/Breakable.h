#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

/// A course object that breaks when something meets it hard enough: the broken version takes its
/// place, its pieces blown apart from the point of impact, and the object itself is hidden for good.
class Breakable : public Pelk::Component {
    PELK_COMPONENT(Breakable)
  public:
    /// Has it broken (it never comes back)?
    [[nodiscard]] bool broken() const { return _broken; }

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnContact(const Pelk::Contact& contact) override;

  private:
    /// The broken version, copied into the scene at the object's world pose.
    Pelk::Ref<Pelk::SceneObject> _replacement;
    /// The relative speed, in metres per second, at or above which a contact breaks the object.
    float _breakForce = 2.0f;
    /// Strength of the blast per metre per second of impact speed.
    float _collisionMultiplier = 100.0f;
    bool _broken = false;
};
