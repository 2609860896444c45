#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

/// Carries a character's counter label: its object stays at the world position of `target` (the
/// ragdoll's hips), so the label above it shows over the waiting character, whose hidden ragdoll
/// stands in the same pose, and goes along with the thrown ragdoll. It takes no rotation.
class CounterAnchor : public Pelk::Component {
    PELK_COMPONENT(CounterAnchor)
  public:
    Pelk::Ref<Pelk::Transform> target;

    void Reflect(Pelk::FieldVisitor& v) override { v("target", target); }
    // After the frame's physics and frame events, so the label is placed on this frame's pose.
    void OnLateFrame() override;
};
