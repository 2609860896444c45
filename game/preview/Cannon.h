#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

class Ball;
class Projection;

/// A cannon on wheels driven by the keyboard: S and W tilt the barrel, A and D turn the cannon
/// (its wheels spinning), Space fires a ball. Every frame it asks its preview for the path of the
/// shot it would fire now.
class Cannon : public Pelk::Component {
    PELK_COMPONENT(Cannon)
  public:
    void Reflect(Pelk::FieldVisitor& v) override;
    void OnFrame() override;

    [[nodiscard]] float force() const { return _force; }
    [[nodiscard]] float rotateSpeed() const { return _rotateSpeed; }

  private:
    void HandleControls();

    Pelk::Ref<Projection> _projection;
    /// The ball that is fired and simulated (a template).
    Pelk::Ref<Ball> _ballTemplate;
    /// The launch impulse is the muzzle's forward direction times this.
    float _force = 20.0f;
    /// The muzzle: where balls appear, leaving along its forward axis.
    Pelk::Ref<Pelk::Transform> _ballSpawn;
    Pelk::Ref<Pelk::Transform> _barrelPivot;
    /// Degrees a second.
    float _rotateSpeed = 30.0f;
    Pelk::Ref<Pelk::AudioSource> _source;
    /// The launch sound.
    Pelk::AssetRef<Pelk::AudioClip> _clip;
    Pelk::Ref<Pelk::Transform> _leftWheel;
    Pelk::Ref<Pelk::Transform> _rightWheel;
    /// The muzzle flash.
    Pelk::Ref<Pelk::ParticleBurst> _launchParticles;
};
