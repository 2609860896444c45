/*
 * Passes property changes, pushes, pose changes and queries on a body to the actor that the
 * world's backend holds for it. The methods that need that actor ask Ready first, which builds it
 * on demand, so a call straight after the component joins a world can already take effect. Setters
 * with a public field store the value before asking, because the build may happen inside that very
 * call. Without an actor, velocities are kept in the component and poses come from the transform,
 * while pushes are dropped.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsWorld.h"

namespace Pelk {

namespace {

// Refusals made before the body is in a world (the world logs its own).
bool Refused(const Rigidbody& rb, bool finite, const char* what) {
    // The flag can carry more than finiteness: SetMass also folds its above-zero test into it.
    if (finite) return false;
    Debug::LogWarning(std::string("Physics: refused ") + what + " for \"" + rb.object().name + "\"");
    return true;
}

}  // namespace

// Leaving here, while the object is still a Rigidbody, lets a virtual call made on the way out
// reach this class's Exit; from a base destructor it no longer would.
Rigidbody::~Rigidbody() {
    Leave();
}

void Rigidbody::Reflect(FieldVisitor& v) {
    v("mass", mass, FieldBounds{kMinBodyMeasure, kMaxBodyMeasure});
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("useGravity", useGravity);
    v("isKinematic", isKinematic);
    // The checks come after the visits so that they see whatever the visitor wrote. NaN needs the
    // isfinite test, since NaN <= 0 is false. A mass of 0 throws, a drag of 0 passes.
    if (v.WantsAssets()) {
        if (!std::isfinite(mass) || mass <= 0.0f)
            throw std::invalid_argument("mass must be above 0, not " + std::to_string(mass));
        if (!std::isfinite(drag) || !std::isfinite(angularDrag) || drag < 0.0f || angularDrag < 0.0f)
            throw std::invalid_argument("drag and angularDrag must be 0 or more");
    }
}

// Although const, this may flush the world, which builds everything waiting there and not just
// this body. The second validity test is needed because a body without a collider still has no
// actor afterwards.
bool Rigidbody::Ready() const {
    if (!world()) return false;
    if (!_actor.valid()) world()->Flush();
    return _actor.valid();
}

void Rigidbody::SetKinematic(bool k) {
    isKinematic = k;
    if (Ready()) {
        world()->backend().SetKinematic(_actor, k);
        _kinematicInWorld = k;
        // The current pose becomes the reference for spotting moves by code, so a move made before
        // the switch isn't counted as one made after it.
        _syncedPosition = transform().position();
        _syncedRotation = transform().rotation();
    }
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity = use;
    if (Ready()) world()->backend().SetUseGravity(_actor, use);
}

void Rigidbody::SetMass(float kilograms) {
    if (Refused(*this, std::isfinite(kilograms) && kilograms > 0.0f, "a mass that is not above 0")) return;
    mass = kilograms;
    if (Ready()) world()->backend().SetMass(_actor, kilograms);
}

void Rigidbody::SetDrag(float linear, float angular) {
    // Both values are tested before either is stored, so a refusal leaves the old pair intact.
    if (Refused(*this, std::isfinite(linear) && std::isfinite(angular), "a non-finite drag")) return;
    drag = linear;
    angularDrag = angular;
    if (Ready()) world()->backend().SetDamping(_actor, linear, angular);
}

Vector3 Rigidbody::velocity() const {
    return Ready() ? world()->backend().GetVelocity(_actor) : _velocity;
}

// With no actor, a velocity of (3, 0, 0) waits in _velocity, and velocity() returns it from there.
void Rigidbody::SetVelocity(Vector3 v) {
    if (Refused(*this, v.IsFinite(), "a non-finite velocity")) return;
    if (Ready())
        world()->backend().SetVelocity(_actor, v);
    else
        _velocity = v;
}

Vector3 Rigidbody::angularVelocity() const {
    return Ready() ? world()->backend().GetAngularVelocity(_actor) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (Refused(*this, w.IsFinite(), "a non-finite angular velocity")) return;
    if (Ready())
        world()->backend().SetAngularVelocity(_actor, w);
    else
        _angularVelocity = w;
}

// Unlike a velocity, a push that finds no actor isn't kept for later.
void Rigidbody::AddForce(Vector3 push, ForceMode mode) {
    if (Refused(*this, push.IsFinite(), "a non-finite push")) return;
    if (Ready()) world()->backend().AddForce(_actor, push, mode);
}

void Rigidbody::AddTorque(Vector3 push, ForceMode mode) {
    if (Refused(*this, push.IsFinite(), "a non-finite torque")) return;
    if (Ready()) world()->backend().AddTorque(_actor, push, mode);
}

void Rigidbody::AddExplosionPush(float strength, Vector3 centre, float radius, float upwardsModifier,
                                 ForceMode mode) {
    bool finite = std::isfinite(strength) && centre.IsFinite() && std::isfinite(radius) &&
                  std::isfinite(upwardsModifier);
    if (Refused(*this, finite, "a non-finite explosion")) return;
    if (Ready()) world()->backend().AddExplosionPush(_actor, strength, centre, radius, upwardsModifier, mode);
}

Vector3 Rigidbody::position() const {
    Vector3 p = transform().position();
    // GetPose fills both halves of the pose, so the unused rotation still needs somewhere to go.
    Quaternion q;
    if (Ready()) world()->backend().GetPose(_actor, p, q);
    return p;
}

Quaternion Rigidbody::rotation() const {
    Vector3 p;
    Quaternion q = transform().rotation();
    if (Ready()) world()->backend().GetPose(_actor, p, q);
    return q;
}

void Rigidbody::SetPosition(Vector3 p) {
    if (Refused(*this, p.IsFinite(), "a non-finite position")) return;
    // The transform moves first, so an actor built by Ready below starts from the new place. The
    // position is then read back and recorded as synced, which keeps this teleport from looking
    // like a separate move by code.
    transform().SetPosition(p);
    if (Ready()) {
        _syncedPosition = transform().position();
        world()->backend().SetPose(_actor, _syncedPosition, transform().rotation());
    }
}

void Rigidbody::SetRotation(Quaternion q) {
    transform().SetRotation(q);
    if (Ready()) {
        _syncedRotation = transform().rotation();
        world()->backend().SetPose(_actor, transform().position(), _syncedRotation);
    }
}

bool Rigidbody::IsSleeping() const {
    // A body without an actor reports false, the same as one that is awake.
    return Ready() && world()->backend().IsSleeping(_actor);
}

void Rigidbody::WakeUp() {
    if (Ready()) world()->backend().WakeUp(_actor);
}

void Rigidbody::Enter(PhysicsWorld& w) {
    // Joining only enlists the body; its actor is built at the next step, query or Ready call, so
    // fields set in between still count.
    w.Enlist(*this);
}

void Rigidbody::Exit(PhysicsWorld& w) {
    w.Withdraw(*this);
}

}  // namespace Pelk
