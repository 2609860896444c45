/*
 * Smooths drawing between game ticks by blending the pose stored at a tick's start with the
 * transform's current one. Take must have run for the same tick the frame asks about; otherwise,
 * or after a jump, the current pose is used unblended.
 */
#include "platform/core/TickPose.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

namespace Pelk {

namespace {

// cos of half the jump angle: two unit rotations further apart than the angle have a smaller |dot|.
const float kJumpDot = std::cos(TickPose::kJumpAngle * 0.5f * Mathf::Deg2Rad);

// Compares squares to avoid a root: a 2 m move against a 1 m limit gives 4 > 1, a jump.
bool Jumped(Vector3 from, Vector3 to, float distance) {
    return (to - from).sqrMagnitude() > distance * distance;
}

}  // namespace

void TickPose::Take(const Transform& t, std::int64_t tick) {
    _start = {t.position(), t.rotation(), t.lossyScale()};
    _tick = tick;
}

Pose TickPose::Between(const Transform& t, const TickMoment& at) const {
    Pose now{t.position(), t.rotation(), t.lossyScale()};
    // Written as a negation so that a NaN fraction also gives the pose now.
    if (!(at.fraction < 1.0f) || _tick != at.tick) return now;
    const bool still =
        now.position == _start.position && now.rotation == _start.rotation && now.scale == _start.scale;
    // The absolute value is needed because q and -q are the same rotation.
    if (still || Jumped(_start.position, now.position, at.jumpDistance) ||
        std::fabs(Quaternion::Dot(_start.rotation, now.rotation)) < kJumpDot)
        return now;
    const float f = Mathf::Clamp01(at.fraction);
    return {Vector3::LerpUnclamped(_start.position, now.position, f),
            Quaternion::Lerp(_start.rotation, now.rotation, f),
            Vector3::LerpUnclamped(_start.scale, now.scale, f)};
}

Vector3 TickPose::PositionBetween(const Transform& t, const TickMoment& at) const {
    Vector3 now = t.position();
    if (!(at.fraction < 1.0f) || _tick != at.tick || now == _start.position ||
        Jumped(_start.position, now, at.jumpDistance))
        return now;
    // A fraction below 0 is clamped, so the result never falls before the start position.
    return Vector3::LerpUnclamped(_start.position, now, Mathf::Clamp01(at.fraction));
}

}  // namespace Pelk
