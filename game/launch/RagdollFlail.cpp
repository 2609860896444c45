#include "game/launch/RagdollFlail.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void RagdollFlail::Reflect(FieldVisitor& v) {
    v("tumbleMin", tumbleMin);
    v("tumbleMax", tumbleMax);
    v("axisSpread", axisSpread);
    v("limbSpin", limbSpin);
}

namespace {

/// +1 for a left limb, -1 for a right one, 0 for the trunk and the head.
float Side(std::string_view name) {
    if (name.find("Left") != std::string_view::npos) return 1.0f;
    if (name.find("Right") != std::string_view::npos) return -1.0f;
    return 0.0f;
}

bool IsUpperArm(std::string_view name) {
    return name.find("Arm") != std::string_view::npos && name.find("ForeArm") == std::string_view::npos;
}

bool IsUpperLeg(std::string_view name) {
    return name.find("UpLeg") != std::string_view::npos;
}

}  // namespace

void RagdollFlail::Kick(Rigidbody& hips, Vector3 push, Random& random) const {
    std::vector<Rigidbody*> bodies;
    hips.object().GetComponentsInChildren(bodies);
    if (bodies.empty()) return;

    // The draws, always all five and in this order, so every launch takes the same share of the
    // sequence.
    const float speed = random.Range(tumbleMin, tumbleMax);
    const float way = random.Range(0, 2) == 0 ? -1.0f : 1.0f;
    const float tilt = random.Range(-axisSpread, axisSpread) * Mathf::Deg2Rad;
    const float fling = random.Range(0.5f, 1.0f);
    const float stride = random.Range(0, 2) == 0 ? -1.0f : 1.0f;

    Vector3 along = push.sqrMagnitude() > 1e-8f ? push.normalized() : Vector3::forward();
    Vector3 across = Vector3::Cross(Vector3::up(), along);
    if (across.sqrMagnitude() < 1e-6f) across = Vector3::right();
    across = across.normalized();
    along = Vector3::Cross(across, Vector3::up());
    const Vector3 omega = (across * std::cos(tilt) + along * std::sin(tilt)) * (speed * way);

    float mass = 0.0f;
    Vector3 centre;
    for (const Rigidbody* b : bodies) {
        mass += b->mass;
        centre += b->position() * b->mass;
    }
    centre = centre / mass;

    // The limbs' own swings, in the hips' frame: about its forward axis the arms go out to the
    // sides (a left limb stands at -x), about its right axis one arm and one leg go forward and the
    // others back.
    const Vector3 out = hips.rotation() * Vector3::forward();
    const Vector3 step = hips.rotation() * Vector3::right();
    for (Rigidbody* b : bodies) {
        b->AddForce(Vector3::Cross(omega, b->position() - centre), ForceMode::VelocityChange);
        Vector3 spin = omega;
        const std::string_view name = b->object().name;
        const float side = Side(name);
        if (side != 0.0f && IsUpperArm(name))
            spin += out * (-limbSpin * fling * side) + step * (0.5f * limbSpin * side * stride);
        if (side != 0.0f && IsUpperLeg(name)) spin += step * (-0.7f * limbSpin * side * stride);
        b->AddTorque(spin, ForceMode::VelocityChange);
    }
}
