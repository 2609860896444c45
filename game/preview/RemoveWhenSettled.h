#pragma once

#include "platform/core/Component.h"

/// Removes its object once its body has lain still for a while, has fallen out of the field, or
/// has lived its longest: fired balls do not pile up over a long play.
class RemoveWhenSettled : public Pelk::Component {
    PELK_COMPONENT(RemoveWhenSettled)
  public:
    /// Metres per second below which the body counts as still.
    float restSpeed = 0.25f;
    /// Seconds of stillness before it goes.
    float restSeconds = 1.5f;
    /// Below this height it has left the field.
    float lowestY = -10.0f;
    /// Seconds it lives at most.
    float lifetime = 20.0f;

    void Reflect(Pelk::FieldVisitor& v) override {
        v("restSpeed", restSpeed);
        v("restSeconds", restSeconds);
        v("lowestY", lowestY);
        v("lifetime", lifetime);
    }
    void OnFrame() override;

  private:
    float _age = 0.0f;
    float _still = 0.0f;
    bool _leaving = false;
};
