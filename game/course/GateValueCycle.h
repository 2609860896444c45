#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Gate;

/// Changes a gate's value over time: it shows each of `values` for `period` seconds, in turn, and
/// starts again after the last; the gate's sign follows. A character takes the value shown when it
/// passes.
class GateValueCycle : public Pelk::Component {
    PELK_COMPONENT(GateValueCycle)
  public:
    Pelk::Ref<Gate> gate;
    std::vector<int> values;
    /// Seconds each value is shown.
    float period = 1.0f;

    /// The value shown after `seconds`.
    [[nodiscard]] int ValueAt(double seconds) const;

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnStart() override;
    void OnPhysicsStep() override;

  private:
    void Show(int value);
    double _elapsed = 0.0;
};
