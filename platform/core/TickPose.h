#pragma once

#include <cstdint>

#include "platform/fwd.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// A world pose to draw something at: position, rotation and scale.
struct Pose {
    /// World position, in metres.
    Vector3 position;
    /// World rotation.
    Quaternion rotation = Quaternion::identity();
    /// Scale along its own axes.
    Vector3 scale = Vector3::one();
};

/// Where a drawn frame falls between two game ticks.
struct TickMoment {
    /// The newest tick (the engine's frame count).
    std::int64_t tick = 0;
    /// How far from the start of that tick to its end the frame is shown: 1 at its end.
    float fraction = 1.0f;
    /// A move longer than this in one tick, in metres, is a jump (a teleport, a restart): drawn at
    /// once rather than swept across the gap.
    float jumpDistance = 1.0f;
};

/// The world pose a transform had when a game tick started, kept by what draws the transform so
/// that a frame shown between two ticks can place it in between. Game logic and physics never see
/// the poses in between: they only ever read the transform.
class TickPose {
  public:
    /// Things moving faster than this, in metres a second, have jumped. The game's fastest
    /// continuous motion is the camera's pan after a launch, under 40 m/s; characters stepping
    /// along their row move 2 m in one tick.
    static constexpr float kJumpSpeed = 60.0f;
    /// A turn of more than this in one tick, in degrees, is a jump too (and past it the shorter way
    /// round is a guess). Limbs of a tumbling ragdoll turn up to about 90 degrees in a tick.
    static constexpr float kJumpAngle = 150.0f;

    /// Keeps `t`'s world pose as the one tick number `tick` starts from.
    void Take(const Transform& t, std::int64_t tick);
    /// Where to draw `t` at a moment between the start of the newest tick and its pose now: in
    /// between when the start was taken at that tick, else (a new object, one just switched on, or
    /// one that jumped) its pose now. Fraction 1 is exactly the pose now.
    [[nodiscard]] Pose Between(const Transform& t, const TickMoment& at) const;
    /// As Between, the position alone.
    [[nodiscard]] Vector3 PositionBetween(const Transform& t, const TickMoment& at) const;

    /// The tick whose starting pose is kept (Take's `tick`).
    [[nodiscard]] std::int64_t tick() const { return _tick; }

  private:
    Pose _start;
    std::int64_t _tick = -1;
};

}  // namespace Pelk
