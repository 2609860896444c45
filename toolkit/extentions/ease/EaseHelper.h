#pragma once

#include "platform/math/Vector3.h"

namespace Pelk::Extentions::Ease {

/// Easing curves that turn a linear progress value into an eased one, all in single precision.
///
/// Each curve has a normalised form f(value), which runs from 0 to 1, and a ranged form
/// f(start, end, value) = start + (end - start) * f(value). Only `Linear` and `Spring` clamp `value`
/// to [0, 1]; every other curve simply evaluates its formula outside that range.
struct EaseHelper {
    ///@{
    /// `value` clamped to [0, 1].
    [[nodiscard]] static float Linear(float value);
    [[nodiscard]] static float Linear(float start, float end, float value);
    ///@}

    /// The normalised form is `value` itself.
    [[nodiscard]] static float Slerp(float value);
    /// Interpolates between two angles in degrees the short way round the circle; the result is not
    /// wrapped back into [0, 360) (350 to 10 at 1 gives 370).
    [[nodiscard]] static float Slerp(float start, float end, float value);

    ///@{
    /// A damped spring that overshoots and settles; `value` is clamped to [0, 1].
    [[nodiscard]] static float Spring(float value);
    [[nodiscard]] static float Spring(float start, float end, float value);
    ///@}

    ///@{
    /// Eases in by the square of the progress: starting slow and ending fast.
    [[nodiscard]] static float EaseInQuad(float value);
    [[nodiscard]] static float EaseInQuad(float start, float end, float value);
    ///@}
    ///@{
    /// Eases out by the square of the progress: starting fast and ending slow.
    [[nodiscard]] static float EaseOutQuad(float value);
    [[nodiscard]] static float EaseOutQuad(float start, float end, float value);
    ///@}
    ///@{
    /// Eases in and out by the square of the progress: slow at both ends.
    [[nodiscard]] static float EaseInOutQuad(float value);
    [[nodiscard]] static float EaseInOutQuad(float start, float end, float value);
    ///@}

    ///@{
    /// Eases in by the cube of the progress: starting slow and ending fast.
    [[nodiscard]] static float EaseInCubic(float value);
    [[nodiscard]] static float EaseInCubic(float start, float end, float value);
    ///@}
    ///@{
    /// Eases out by the cube of the progress: starting fast and ending slow.
    [[nodiscard]] static float EaseOutCubic(float value);
    [[nodiscard]] static float EaseOutCubic(float start, float end, float value);
    ///@}
    ///@{
    /// Eases in and out by the cube of the progress: slow at both ends.
    [[nodiscard]] static float EaseInOutCubic(float value);
    [[nodiscard]] static float EaseInOutCubic(float start, float end, float value);
    ///@}

    ///@{
    /// Eases in by the fourth power of the progress: starting slow and ending fast.
    [[nodiscard]] static float EaseInQuart(float value);
    [[nodiscard]] static float EaseInQuart(float start, float end, float value);
    ///@}
    ///@{
    /// Eases out by the fourth power of the progress: starting fast and ending slow.
    [[nodiscard]] static float EaseOutQuart(float value);
    [[nodiscard]] static float EaseOutQuart(float start, float end, float value);
    ///@}
    ///@{
    /// Eases in and out by the fourth power of the progress: slow at both ends.
    [[nodiscard]] static float EaseInOutQuart(float value);
    [[nodiscard]] static float EaseInOutQuart(float start, float end, float value);
    ///@}

    ///@{
    /// Eases in by the fifth power of the progress: starting slow and ending fast.
    [[nodiscard]] static float EaseInQuint(float value);
    [[nodiscard]] static float EaseInQuint(float start, float end, float value);
    ///@}
    ///@{
    /// Eases out by the fifth power of the progress: starting fast and ending slow.
    [[nodiscard]] static float EaseOutQuint(float value);
    [[nodiscard]] static float EaseOutQuint(float start, float end, float value);
    ///@}
    ///@{
    /// Eases in and out by the fifth power of the progress: slow at both ends.
    [[nodiscard]] static float EaseInOutQuint(float value);
    [[nodiscard]] static float EaseInOutQuint(float start, float end, float value);
    ///@}

    ///@{
    /// Eases in by a quarter of a sine wave: starting slow and ending fast.
    [[nodiscard]] static float EaseInSine(float value);
    [[nodiscard]] static float EaseInSine(float start, float end, float value);
    /// Each component eased on its own with the same `value`.
    [[nodiscard]] static Vector3 EaseInSine(Vector3 start, Vector3 end, float value);
    ///@}
    ///@{
    /// Eases out by a quarter of a sine wave: starting fast and ending slow.
    [[nodiscard]] static float EaseOutSine(float value);
    [[nodiscard]] static float EaseOutSine(float start, float end, float value);
    /// Each component eased on its own with the same `value`.
    [[nodiscard]] static Vector3 EaseOutSine(Vector3 start, Vector3 end, float value);
    ///@}
    ///@{
    /// Eases in and out by a quarter of a sine wave: slow at both ends.
    [[nodiscard]] static float EaseInOutSine(float value);
    [[nodiscard]] static float EaseInOutSine(float start, float end, float value);
    ///@}

    ///@{
    /// Not pinned at its ends: 0 gives 2^-10.
    [[nodiscard]] static float EaseInExpo(float value);
    [[nodiscard]] static float EaseInExpo(float start, float end, float value);
    ///@}
    ///@{
    /// Not pinned at its ends: 1 gives 1 - 2^-10.
    [[nodiscard]] static float EaseOutExpo(float value);
    [[nodiscard]] static float EaseOutExpo(float start, float end, float value);
    ///@}
    ///@{
    /// Eases in and out by a power of two of the progress: slow at both ends.
    [[nodiscard]] static float EaseInOutExpo(float value);
    [[nodiscard]] static float EaseInOutExpo(float start, float end, float value);
    ///@}

    ///@{
    /// NaN for |value| > 1.
    [[nodiscard]] static float EaseInCirc(float value);
    [[nodiscard]] static float EaseInCirc(float start, float end, float value);
    ///@}
    ///@{
    /// NaN for `value` outside [0, 2].
    [[nodiscard]] static float EaseOutCirc(float value);
    [[nodiscard]] static float EaseOutCirc(float start, float end, float value);
    /// Each component eased on its own with the same `value`.
    [[nodiscard]] static Vector3 EaseOutCirc(Vector3 start, Vector3 end, float value);
    ///@}
    ///@{
    /// Eases in and out by a quarter circle: slow at both ends.
    [[nodiscard]] static float EaseInOutCirc(float value);
    [[nodiscard]] static float EaseInOutCirc(float start, float end, float value);
    ///@}

    ///@{
    /// Bounces like a dropped ball at the start.
    [[nodiscard]] static float EaseInBounce(float value);
    [[nodiscard]] static float EaseInBounce(float start, float end, float value);
    ///@}
    ///@{
    /// Bounces like a dropped ball at the end.
    [[nodiscard]] static float EaseOutBounce(float value);
    [[nodiscard]] static float EaseOutBounce(float start, float end, float value);
    ///@}
    ///@{
    /// Bounces like a dropped ball at both ends.
    [[nodiscard]] static float EaseInOutBounce(float value);
    [[nodiscard]] static float EaseInOutBounce(float start, float end, float value);
    ///@}

    ///@{
    /// Overshoots at the start: pulls back below the start first.
    [[nodiscard]] static float EaseInBack(float value);
    [[nodiscard]] static float EaseInBack(float start, float end, float value);
    ///@}
    ///@{
    /// Overshoots at the end: runs past the end and comes back.
    [[nodiscard]] static float EaseOutBack(float value);
    [[nodiscard]] static float EaseOutBack(float start, float end, float value);
    ///@}
    ///@{
    /// Overshoots at both ends: pulls back first and runs past the end.
    [[nodiscard]] static float EaseInOutBack(float value);
    [[nodiscard]] static float EaseInOutBack(float start, float end, float value);
    ///@}

    ///@{
    /// Pinned: exactly `start` at 0 and exactly `end` at 1; the swing spans the whole range.
    [[nodiscard]] static float EaseInElastic(float value);
    [[nodiscard]] static float EaseInElastic(float start, float end, float value);
    ///@}
    ///@{
    /// Swings past the end like a released spring, the swing dying out.
    [[nodiscard]] static float EaseOutElastic(float value);
    [[nodiscard]] static float EaseOutElastic(float start, float end, float value);
    ///@}
    ///@{
    /// Swings like a spring at both ends: growing into the middle, dying out after it.
    [[nodiscard]] static float EaseInOutElastic(float value);
    [[nodiscard]] static float EaseInOutElastic(float start, float end, float value);
    ///@}

    /// A decaying shake of size `amplitude` that is at rest (exactly 0) at 0 and at 1.
    [[nodiscard]] static float Punch(float amplitude, float value);
};

}  // namespace Pelk::Extentions::Ease
