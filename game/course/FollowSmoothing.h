#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

/// Eases its object after its parent: the object trails the parent's world position, closing
/// half the gap every `halfLife` seconds of game time, so what it carries (the camera) moves
/// smoothly when the parent jumps. It starts on the parent.
class FollowSmoothing : public Pelk::Component {
    PELK_COMPONENT(FollowSmoothing)
  public:
    float halfLife = 0.25f;

    void Reflect(Pelk::FieldVisitor& v) override { v("halfLife", halfLife); }
    void OnStart() override;
    void OnLateFrame() override;

  private:
    Pelk::Vector3 _at;
};
