#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Gate;

/// Lets a gate count once: the first character through it takes its value, and from then on the
/// gate is spent, its sign dimmed, and every later character passes it unchanged.
class FirstThroughGate : public Pelk::Component {
    PELK_COMPONENT(FirstThroughGate)
  public:
    Pelk::Ref<Gate> gate;
    /// How bright a spent gate's sign stays, from 0 (gone) to 1 (as it was).
    float spentAlpha = 0.3f;

    [[nodiscard]] bool spent() const { return _spent; }

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnPhysicsStep() override;

  private:
    bool _armed = false;
    bool _spent = false;
};
