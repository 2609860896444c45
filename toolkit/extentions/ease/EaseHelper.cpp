/*
 * Turns a progress value into a position between start and end along an easing curve. The
 * one-argument forms call the ranged ones with 0 and 1. Most ranged forms take a fraction from
 * Pelk::EaseCurves and let Ranged scale it onto start and end, and the Vector3 forms do so for
 * each component; Linear, Slerp, Spring and Punch work out their formulas here. Nothing is stored
 * between calls, so the caller advances the progress and passes it in each time.
 */
#include "toolkit/extentions/ease/EaseHelper.h"

#include <cmath>

#include "platform/tween/EaseCurves.h"

namespace Pelk::Extentions::Ease {

namespace {

namespace C = Pelk::EaseCurves;

// The helper evaluates the curves' formulas as they stand for any progress value, where a tween
// clamps its time and pins both ends: callers drive these with values past the unit range
// (overshooting springs, wrapped angles, a progress that runs on) and get each formula's own
// continuation, so only Linear and Spring clamp, the exponential curves stop short of their ends
// by 2^-10 as the formula gives, and only the elastic curves are pinned because their wave does
// not cross the ends exactly. The in-out elastic keeps the one-sided period here.

float Clamp01(float v) {
    // NaN fails both comparisons and is returned as NaN.
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The fraction is not clamped: from 10 to 20 a fraction of 1.1 gives 21, which is how a curve can
// overshoot. The ends may come in either order, so from 20 to 10 a fraction of 0.25 gives 17.5.
float Ranged(float start, float end, float f) {
    return start + (end - start) * f;
}

}  // namespace

float EaseHelper::Linear(float value) {
    return Linear(0.0f, 1.0f, value);
}
float EaseHelper::Linear(float start, float end, float value) {
    // Progress outside the unit range holds at the nearer end: from 10 to 20, a value of 1.5 gives
    // 20 and -1 gives 10.
    return start + (end - start) * Clamp01(value);
}

float EaseHelper::Slerp(float value) {
    return Slerp(0.0f, 1.0f, value);
}
float EaseHelper::Slerp(float start, float end, float value) {
    // Blends angles in degrees the shorter way round; angles exactly 180 apart go the direct way.
    // The result is not wrapped, so it can leave the range of 0 to 360.
    const float diff = end - start;
    // From 350 to 10 the difference is -340, so the way is upwards by 360 - 350 + 10 = 20: halfway
    // is 360 and the end is 370, the same direction as 10.
    if (diff < -180.0f) return start + (360.0f - start + end) * value;
    // The mirror case: from 10 to 350 the way is downwards by 360 - 350 + 10 = 20, so halfway is 0
    // and the end is -10.
    if (diff > 180.0f) return start - (360.0f - end + start) * value;
    return start + diff * value;
}

float EaseHelper::Spring(float value) {
    return Spring(0.0f, 1.0f, value);
}
float EaseHelper::Spring(float start, float end, float value) {
    // A negative base raised to 2.2 would give NaN. At c = 0 both terms of the second factor are
    // 0, and at c = 1 the power is 0 and both factors are 1, so the curve meets its ends without
    // pinning. In between it overshoots: c = 0.5 gives about 1.05.
    const float c = Clamp01(value);
    // The clamp keeps the power's base at or above 0.
    const float f = (1.0f + 1.2f * (1.0f - c)) *
                    (c + std::sin(C::kPi * c * (2.5f * c * c * c + 0.2f)) * std::pow(1.0f - c, 2.2f));
    return start + (end - start) * f;
}

// With start 0 and end 1 Ranged returns the fraction itself, so this form, like the other
// one-argument forms built on Ranged, is the bare curve.
float EaseHelper::EaseInQuad(float value) {
    return EaseInQuad(0.0f, 1.0f, value);
}
float EaseHelper::EaseInQuad(float start, float end, float value) {
    return Ranged(start, end, C::InQuad(value));
}
float EaseHelper::EaseOutQuad(float value) {
    return EaseOutQuad(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutQuad(float start, float end, float value) {
    return Ranged(start, end, C::OutQuad(value));
}
float EaseHelper::EaseInOutQuad(float value) {
    return EaseInOutQuad(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutQuad(float start, float end, float value) {
    return Ranged(start, end, C::InOutQuad(value));
}

float EaseHelper::EaseInCubic(float value) {
    return EaseInCubic(0.0f, 1.0f, value);
}
float EaseHelper::EaseInCubic(float start, float end, float value) {
    return Ranged(start, end, C::InCubic(value));
}
float EaseHelper::EaseOutCubic(float value) {
    return EaseOutCubic(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutCubic(float start, float end, float value) {
    return Ranged(start, end, C::OutCubic(value));
}
float EaseHelper::EaseInOutCubic(float value) {
    return EaseInOutCubic(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutCubic(float start, float end, float value) {
    return Ranged(start, end, C::InOutCubic(value));
}

float EaseHelper::EaseInQuart(float value) {
    return EaseInQuart(0.0f, 1.0f, value);
}
float EaseHelper::EaseInQuart(float start, float end, float value) {
    return Ranged(start, end, C::InQuart(value));
}
float EaseHelper::EaseOutQuart(float value) {
    return EaseOutQuart(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutQuart(float start, float end, float value) {
    return Ranged(start, end, C::OutQuart(value));
}
float EaseHelper::EaseInOutQuart(float value) {
    return EaseInOutQuart(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutQuart(float start, float end, float value) {
    return Ranged(start, end, C::InOutQuart(value));
}

float EaseHelper::EaseInQuint(float value) {
    return EaseInQuint(0.0f, 1.0f, value);
}
float EaseHelper::EaseInQuint(float start, float end, float value) {
    return Ranged(start, end, C::InQuint(value));
}
float EaseHelper::EaseOutQuint(float value) {
    return EaseOutQuint(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutQuint(float start, float end, float value) {
    return Ranged(start, end, C::OutQuint(value));
}
float EaseHelper::EaseInOutQuint(float value) {
    return EaseInOutQuint(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutQuint(float start, float end, float value) {
    return Ranged(start, end, C::InOutQuint(value));
}

float EaseHelper::EaseInSine(float value) {
    return EaseInSine(0.0f, 1.0f, value);
}
float EaseHelper::EaseInSine(float start, float end, float value) {
    return Ranged(start, end, C::InSine(value));
}
// The three components share one value and so one fraction, which keeps the path a straight line
// from start to end; only the speed along it changes.
Vector3 EaseHelper::EaseInSine(Vector3 start, Vector3 end, float value) {
    return {EaseInSine(start.x, end.x, value), EaseInSine(start.y, end.y, value),
            EaseInSine(start.z, end.z, value)};
}
float EaseHelper::EaseOutSine(float value) {
    return EaseOutSine(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutSine(float start, float end, float value) {
    return Ranged(start, end, C::OutSine(value));
}
// With a fraction of 0.5, going from (0, 0, 0) to (2, 4, 6) gives (1, 2, 3).
Vector3 EaseHelper::EaseOutSine(Vector3 start, Vector3 end, float value) {
    return {EaseOutSine(start.x, end.x, value), EaseOutSine(start.y, end.y, value),
            EaseOutSine(start.z, end.z, value)};
}
float EaseHelper::EaseInOutSine(float value) {
    return EaseInOutSine(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutSine(float start, float end, float value) {
    return Ranged(start, end, C::InOutSine(value));
}

// The gap of 2^-10 scales with the range: over a distance of 1000 it is about 0.98. A caller that
// must land exactly on an end has to set that end itself.
float EaseHelper::EaseInExpo(float value) {
    return EaseInExpo(0.0f, 1.0f, value);
}
float EaseHelper::EaseInExpo(float start, float end, float value) {
    return Ranged(start, end, C::InExpo(value));
}
float EaseHelper::EaseOutExpo(float value) {
    return EaseOutExpo(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutExpo(float start, float end, float value) {
    return Ranged(start, end, C::OutExpo(value));
}
float EaseHelper::EaseInOutExpo(float value) {
    return EaseInOutExpo(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutExpo(float start, float end, float value) {
    return Ranged(start, end, C::InOutExpo(value));
}

float EaseHelper::EaseInCirc(float value) {
    return EaseInCirc(0.0f, 1.0f, value);
}
float EaseHelper::EaseInCirc(float start, float end, float value) {
    return Ranged(start, end, C::InCirc(value));
}
float EaseHelper::EaseOutCirc(float value) {
    return EaseOutCirc(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutCirc(float start, float end, float value) {
    return Ranged(start, end, C::OutCirc(value));
}
// A component whose start and end are equal stays where it is, because the fraction is multiplied
// by 0.
Vector3 EaseHelper::EaseOutCirc(Vector3 start, Vector3 end, float value) {
    return {EaseOutCirc(start.x, end.x, value), EaseOutCirc(start.y, end.y, value),
            EaseOutCirc(start.z, end.z, value)};
}
float EaseHelper::EaseInOutCirc(float value) {
    return EaseInOutCirc(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutCirc(float start, float end, float value) {
    return Ranged(start, end, C::InOutCirc(value));
}

float EaseHelper::EaseOutBounce(float value) {
    return EaseOutBounce(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutBounce(float start, float end, float value) {
    return Ranged(start, end, C::OutBounce(value));
}
float EaseHelper::EaseInBounce(float value) {
    return EaseInBounce(0.0f, 1.0f, value);
}
float EaseHelper::EaseInBounce(float start, float end, float value) {
    return Ranged(start, end, C::InBounce(value));
}
float EaseHelper::EaseInOutBounce(float value) {
    return EaseInOutBounce(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutBounce(float start, float end, float value) {
    return Ranged(start, end, C::InOutBounce(value));
}

// The back curves leave the span between start and end for part of the way. Clamping their result
// would remove that swing, so targets must tolerate values a little outside the span.
float EaseHelper::EaseInBack(float value) {
    return EaseInBack(0.0f, 1.0f, value);
}
float EaseHelper::EaseInBack(float start, float end, float value) {
    return Ranged(start, end, C::InBack(value));
}
float EaseHelper::EaseOutBack(float value) {
    return EaseOutBack(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutBack(float start, float end, float value) {
    return Ranged(start, end, C::OutBack(value));
}
float EaseHelper::EaseInOutBack(float value) {
    return EaseInOutBack(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutBack(float start, float end, float value) {
    return Ranged(start, end, C::InOutBack(value));
}

float EaseHelper::EaseInElastic(float value) {
    return EaseInElastic(0.0f, 1.0f, value);
}
float EaseHelper::EaseInElastic(float start, float end, float value) {
    // Only the exact end values are pinned. A value of 0.999 still goes through the wave, and so
    // does 1.2, so progress that runs on does not hold at the end.
    if (value == 0.0f) return start;
    // Ranged with 1 yields start + (end - start), the same sum the curve's results go through; in
    // floats it can differ from end in the last digit.
    if (value == 1.0f) return Ranged(start, end, 1.0f);
    return Ranged(start, end, C::InElastic(value));
}
float EaseHelper::EaseOutElastic(float value) {
    return EaseOutElastic(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutElastic(float start, float end, float value) {
    if (value == 0.0f) return start;
    if (value == 1.0f) return Ranged(start, end, 1.0f);
    return Ranged(start, end, C::OutElastic(value));
}
float EaseHelper::EaseInOutElastic(float value) {
    return EaseInOutElastic(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutElastic(float start, float end, float value) {
    if (value == 0.0f) return start;
    // Doubling a float of this size is exact, so the test is true for a value of 1 and nothing
    // else.
    if (value * 2.0f == 2.0f) return Ranged(start, end, 1.0f);
    // The default shape passed here is what gives this in-out curve the one-sided period.
    return Ranged(start, end, C::InOutElastic(value, C::ElasticShape{}));
}

// Returns an offset around 0 rather than a position between two ends, so the caller adds it to a
// rest value. A sine wave swings to both sides while 2^(-10 * value) shrinks it: at 0.5 the swing
// is at most 1/32 of the amplitude. A negative amplitude starts the swing the other way.
float EaseHelper::Punch(float amplitude, float value) {
    // At 1 the wave may still have up to 2^-10 of the amplitude left, so the check makes the punch
    // end exactly at rest. Values outside the unit range are not clamped: past 1 the swing keeps
    // fading, and below 0 it grows, with a factor of 2 at -0.1.
    if (value == 0.0f || value == 1.0f) return 0.0f;
    return std::exp2(-10.0f * value) * amplitude * std::sin(value * C::kTwoPi / C::kElasticPeriod);
}

}  // namespace Pelk::Extentions::Ease
