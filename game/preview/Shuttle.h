#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

/// Moves its object back and forth along `travel` (in its parent's space) from where it starts,
/// once every `period` seconds of game time: a sliding wall. Its place follows from the game's
/// clock alone, so a copy of it made later moves in step with it.
class Shuttle : public Pelk::Component {
    PELK_COMPONENT(Shuttle)
  public:
    Pelk::Vector3 travel{2, 0, 0};
    float period = 4.0f;
    /// Fraction of a period it starts at (0 to 1).
    float phase = 0.0f;

    void Reflect(Pelk::FieldVisitor& v) override {
        v("travel", travel);
        v("period", period);
        v("phase", phase);
    }
    void OnStart() override;
    void OnFrame() override;

  private:
    Pelk::Vector3 _home;
};
