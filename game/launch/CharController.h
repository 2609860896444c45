#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Vector3.h"

/// A character of the row: an animated form that waits, and a ragdoll form with the same bones that
/// is shown and pushed when the launcher throws it. Its counter `year` is shown above it.
class CharController : public Pelk::Component {
    PELK_COMPONENT(CharController)
  public:
    /// When set, Init does nothing.
    bool isLaunched = false;
    int year = 0;
    Pelk::Ref<Pelk::SceneObject> animatedChar;
    Pelk::Ref<Pelk::SceneObject> ragdollChar;
    Pelk::Ref<Pelk::Rigidbody> ragdollHip;
    /// The contact effect that the ragdoll's parts spawn (a template).
    Pelk::Ref<Pelk::SceneObject> fxTemplate;
    Pelk::Ref<Pelk::TextLabel> yearLabel;

    /// Swaps to the ragdoll in the animated pose and pushes it 0.1 s later. `velocity` is what the
    /// launcher hands over (its arm's world angles); the push does not depend on it.
    void Init(Pelk::Vector3 velocity);
    /// Pushes the ragdoll away from the launcher arm, as seen from the world origin, and sets it
    /// tumbling when its hips carry a RagdollFlail.
    void Punch(Pelk::Vector3 velocity);
    /// The push of a character at `charPosition` thrown by the arm at `armPosition`: the
    /// difference of their directions from the world origin, times `force`.
    static Pelk::Vector3 LaunchPush(Pelk::Vector3 armPosition, Pelk::Vector3 charPosition, float force);
    /// Gives a ragdoll a launch push: its hips `push` as an acceleration, and every body from the
    /// hips down `push` as an impulse.
    static void PushRagdoll(Pelk::Rigidbody& hips, Pelk::Vector3 push);
    /// Shows the ragdoll in the animated form's pose and hides the animated form.
    void ToggleDead();
    /// Moves every body of the shown ragdoll to a physics layer.
    void LayerChanger(int layer);
    /// Adds to the counter and shows it; logs "Eklendi".
    void AddYear(int add);

    /// The ragdoll's bodies, shown or hidden, depth first in child order, for the course pieces
    /// that push a flying character every step: gathered the first time one asks, so that a row
    /// that meets no such piece never searches its ragdolls.
    [[nodiscard]] const std::vector<Pelk::Rigidbody*>& ragdollBodies();

    /// The push strength.
    [[nodiscard]] float force() const { return _force; }
    void SetForce(float f) { _force = f; }

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnStart() override;

  private:
    /// Copies the bone poses below `sourceTransform` onto the matching bones below
    /// `destinationTransform`: rotations everywhere, the position of the hip bone.
    void CopyTransformData(Pelk::Transform& sourceTransform, Pelk::Transform& destinationTransform);

    float _force = 20.0f;
    // The shown ragdoll's bodies, gathered afresh by each LayerChanger into storage kept here.
    std::vector<Pelk::Rigidbody*> _bodies;
    std::vector<Pelk::Rigidbody*> _ragdollBodies;
    bool _ragdollBodiesGathered = false;
};
