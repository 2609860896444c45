#pragma once

#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsMember.h"
#include "platform/physics/PhysicsTypes.h"

namespace Pelk {

/// Joins the Rigidbody on its own object to `connectedBody` (or to the world when none is set).
/// Anchors are in each object's own frame.
class Joint : public PhysicsMember {
  public:
    ~Joint() override;

    /// The body joined to this object's; unset joins it to a fixed point in the world.
    Ref<Rigidbody> connectedBody;
    /// Where the joint sits, in this object's frame.
    Vector3 anchor;
    /// Where it sits on the connected body, in that object's frame; worked out from the current
    /// poses when `autoConfigureConnectedAnchor` is set.
    Vector3 connectedAnchor;
    /// Works connectedAnchor out from the poses when the joint is made, so the bodies stay where
    /// they are.
    bool autoConfigureConnectedAnchor = true;
    /// The twist (or turning) axis, in this object's frame.
    Vector3 axis{1, 0, 0};
    /// Whether the two bodies may collide. A joint that keeps them apart also keeps apart every pair
    /// of bodies joined through a chain of such joints: a ragdoll's parts never meet one another.
    bool enableCollision = false;

    /// World positions of the anchor on this body and on the connected one; false while the joint
    /// is not in a world.
    bool GetAnchors(Vector3& onThis, Vector3& onConnected) const;
    /// The joint in the world; invalid while the joint is not in one.
    [[nodiscard]] JointId joint() const { return _joint; }
    /// Rebuilds the joint at the next step (after changing its fields at run time).
    void Refresh();

    void Reflect(FieldVisitor& v) override;

  protected:
    Joint() = default;
    /// Fills in the kind and the limits of a joint of this type.
    virtual void Describe(JointDesc& d) const = 0;

  private:
    friend class PhysicsWorld;
    void Enter(PhysicsWorld& w) override;
    void Exit(PhysicsWorld& w) override;
    JointId _joint;
};

/// A ball joint for ragdolls: the connected body swings within a cone about `swingAxis` and the
/// axis at right angles to it, and twists about `axis` within [lowTwistLimit, highTwistLimit].
class CharacterJoint final : public Joint {
    PELK_COMPONENT(CharacterJoint)
  public:
    /// The first swing axis, in this object's frame.
    Vector3 swingAxis{0, 1, 0};
    /// Degrees.
    float lowTwistLimit = -20.0f;
    ///@{
    /// Degrees: the upper twist limit and the cone's half-angles about the swing axis and the third
    /// axis.
    float highTwistLimit = 70.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;
    ///@}

    void Reflect(FieldVisitor& v) override;

  protected:
    /// A cone-twist joint of these limits.
    void Describe(JointDesc& d) const override;
};

/// Turns about `axis` only, within [minLimit, maxLimit] degrees when `useLimits` is set.
class HingeJoint final : public Joint {
    PELK_COMPONENT(HingeJoint)
  public:
    /// Whether [minLimit, maxLimit] holds; without it the hinge turns freely.
    bool useLimits = true;
    ///@{
    /// The turning range in degrees.
    float minLimit = -90.0f;
    float maxLimit = 0.0f;
    ///@}

    void Reflect(FieldVisitor& v) override;

  protected:
    /// A hinge of these limits.
    void Describe(JointDesc& d) const override;
};

}  // namespace Pelk
