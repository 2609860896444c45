/*
 * Ties joint components to the physics world of their scene. Entering or leaving only lists or
 * unlists the component; the backend joint is made later, when the world flushes its changes and
 * calls Describe. Describe supplies the kind, axis and limits, while the world itself fills in the
 * bodies and anchors.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Pelk {

Joint::~Joint() {
    // The world holds raw pointers to its joints, so the joint leaves here, while Exit still
    // resolves to Joint's own version.
    Leave();
}

bool Joint::GetAnchors(Vector3& onThis, Vector3& onConnected) const {
    return world() && world()->backend().GetJointAnchors(_joint, onThis, onConnected);
}

void Joint::Refresh() {
    if (!world()) return;
    // Withdraw clears the joint's world pointer, so the world is kept in a local for Enlist.
    PhysicsWorld* w = world();
    w->Withdraw(*this);
    if (isActiveAndEnabled()) w->Enlist(*this);
}

void Joint::Reflect(FieldVisitor& v) {
    v("connectedBody", connectedBody);
    v("anchor", anchor);
    v("connectedAnchor", connectedAnchor);
    v("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
    v("axis", axis);
    v("enableCollision", enableCollision);
}

void Joint::Enter(PhysicsWorld& w) {
    w.Enlist(*this);
}

void Joint::Exit(PhysicsWorld& w) {
    w.Withdraw(*this);
}

void CharacterJoint::Reflect(FieldVisitor& v) {
    Joint::Reflect(v);
    v("swingAxis", swingAxis);
    v("lowTwistLimit", lowTwistLimit);
    v("highTwistLimit", highTwistLimit);
    v("swing1Limit", swing1Limit);
    v("swing2Limit", swing2Limit);
}

void CharacterJoint::Describe(JointDesc& d) const {
    d.kind = JointKind::ConeTwist;
    d.axis = axis;
    d.swingAxis = swingAxis;
    d.lowTwist = lowTwistLimit;
    d.highTwist = highTwistLimit;
    d.swing1 = swing1Limit;
    d.swing2 = swing2Limit;
}

void HingeJoint::Reflect(FieldVisitor& v) {
    Joint::Reflect(v);
    v("useLimits", useLimits);
    v("minLimit", minLimit);
    v("maxLimit", maxLimit);
}

void HingeJoint::Describe(JointDesc& d) const {
    d.kind = JointKind::Hinge;
    d.axis = axis;
    d.useLimits = useLimits;
    d.lowLimit = minLimit;
    d.highLimit = maxLimit;
}

}  // namespace Pelk
