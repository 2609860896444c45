#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

/// Lets a held body (a wheel) go when anything enters its trigger volume.
class WheelController : public Pelk::Component {
    PELK_COMPONENT(WheelController)
  public:
    Pelk::Ref<Pelk::Rigidbody> rb;

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnTriggerEntered(Pelk::Collider& other) override;
};
