#pragma once

#include "platform/core/Component.h"
#include "platform/fwd.h"
#include "platform/math/Vector3.h"

/// Sits on a ragdoll's hips and gives the thrown ragdoll its tumble: at the launch push the whole
/// body is set turning about a level axis drawn at random (head over heels, a cartwheel, or between
/// them), the arms are flung out to the sides and swung one forward and one back, and the legs
/// scissor, so they swing against the joints while it flies. The turn is added as the velocity of a
/// rigid spin about the ragdoll's centre of mass: the body's momentum, and so its flight path,
/// stays that of the push. Amounts and directions are drawn from the given random numbers (the
/// engine's, at a launch), the same number of draws at every launch.
class RagdollFlail : public Pelk::Component {
    PELK_COMPONENT(RagdollFlail)
  public:
    /// Radians per second of the whole-body turn: drawn between these two, either way round.
    float tumbleMin = 4.0f;
    float tumbleMax = 7.0f;
    /// Degrees the turn's axis may lie away from across the throw, either way (90: any level axis).
    float axisSpread = 90.0f;
    /// Radians per second of each limb's own swing, relative to the body.
    float limbSpin = 8.0f;

    /// Sets the ragdoll below `hips` tumbling and its limbs swinging; `push` is the launch push
    /// (its direction sets the turn's axis).
    void Kick(Pelk::Rigidbody& hips, Pelk::Vector3 push, Pelk::Random& random) const;

    void Reflect(Pelk::FieldVisitor& v) override;
};
