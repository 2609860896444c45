#pragma once

#include "platform/core/Component.h"

/// The finish zone: every character whose part enters is recorded once for the score, and its
/// ragdoll moves to the finished layer.
class FinishTrigger : public Pelk::Component {
    PELK_COMPONENT(FinishTrigger)
  public:
    void OnTriggerEntered(Pelk::Collider& other) override;
};
