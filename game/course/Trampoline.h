#pragma once

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CharController;

/// A springy pad: a character whose part lands on it is thrown back up, every body of its ragdoll
/// leaving at `bounceSpeed` along the pad's up axis (the sideways motion is kept). A character
/// bounces at most once per `rest` seconds, however many of its parts touch.
class Trampoline : public Pelk::Component {
    PELK_COMPONENT(Trampoline)
  public:
    /// Speed, in metres per second, along the pad's up axis after a bounce.
    float bounceSpeed = 9.0f;
    /// Seconds after a bounce during which the same character does not bounce again.
    float rest = 0.3f;

    /// Bounces given so far.
    [[nodiscard]] int bounces() const { return _bounces; }

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnContact(const Pelk::Contact& contact) override;

  private:
    int _bounces = 0;
    /// When each character bounced last, in game time.
    std::vector<std::pair<Pelk::Ref<CharController>, double>> _lastBounce;
};
