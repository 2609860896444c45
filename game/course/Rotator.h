#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

/// Turns its object at a constant rate about the object's own axes, whatever the frame rate.
class Rotator : public Pelk::Component {
    PELK_COMPONENT(Rotator)
  public:
    void Reflect(Pelk::FieldVisitor& v) override { v("_rot", _rot); }
    void OnFrame() override;

  private:
    /// Degrees per second about the object's own x, y and z axes.
    Pelk::Vector3 _rot;
};
