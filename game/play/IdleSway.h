#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

/// A waiting character's idle motion: turns its bone back and forth about its resting pose, by up
/// to `amplitude` degrees on each axis, once every `period` seconds of game time. Characters
/// standing in different places sway out of step.
class IdleSway : public Pelk::Component {
    PELK_COMPONENT(IdleSway)
  public:
    /// Largest turn from the resting pose, in degrees about x, y and z.
    Pelk::Vector3 amplitude;
    /// Seconds of one full sway.
    float period = 2.0f;
    /// Where in its cycle the sway starts, as a fraction of the period.
    float phase = 0.0f;

    void Reflect(Pelk::FieldVisitor& v) override {
        v("amplitude", amplitude);
        v("period", period);
        v("phase", phase);
    }
    void OnStart() override;
    void OnFrame() override;

  private:
    Pelk::Quaternion _rest;
    float _offset = 0.0f;
};
