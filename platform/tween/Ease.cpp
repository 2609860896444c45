/*
 * Maps a tween's progress and an easing kind to the fraction of the way covered. EaseValue brings
 * the progress into 0 to 1, sends the flash kinds to FlashValue and the others to the curves in
 * EaseCurves. The meaning of shape and period depends on the kind: amplitude and period for
 * elastic, overshoot for back, count and decay for flashes. Where they are used, values that are
 * not finite give way to defaults. Nothing is stored between calls.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/EaseCurves.h"

namespace Pelk {

namespace {

namespace C = EaseCurves;

// The shape of an elastic curve from the caller's arguments. An amplitude below the full range
// would not reach the end value, so it is raised to it.
C::ElasticShape Elastic(float amplitude, float period, float defaultPeriod) {
    float p = std::isfinite(period) && period > 0.0f ? period : defaultPeriod;
    float a = std::isfinite(amplitude) ? amplitude : 1.0f;
    // A quarter period is what the formula below gives at a = 1. Amplitudes between 0 and 1 must
    // not reach it, as asin of more than 1 is NaN.
    if (a <= 1.0f) return {1.0f, p, p / 4.0f};
    // An amplitude of 2 gives asin(0.5), a twelfth of a turn, so the shift is p / 12.
    return {a, p, p / C::kTwoPi * std::asin(1.0f / a)};
}

float Overshoot(float shape) {
    return std::isfinite(shape) ? shape : C::kBackOvershoot;
}

// The in-out shaping applied inside each flash.
float FlashSegment(Ease ease, float u) {
    switch (ease) {
        case Ease::InFlash:
            return u * u;
        case Ease::OutFlash:
            return u * (2.0f - u);
        case Ease::InOutFlash:
            // The halves meet at u = 0.5, where both give 0.5.
            return u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
        default:
            return u;
    }
}

float FlashValue(Ease ease, float t, float shape, float period) {
    // A shape of 2.6 means 3 flashes; anything below 1 means one.
    float count = std::isfinite(shape) ? std::max(1.0f, std::round(shape)) : 1.0f;
    float decay = std::isfinite(period) ? std::clamp(period, -1.0f, 1.0f) : 0.0f;
    float scaled = t * count;
    // At t = 1 the floor equals count, one segment too many; the cap stays in the last segment
    // with u = 1.
    float segment = std::min(std::floor(scaled), count - 1.0f);
    float u = FlashSegment(ease, scaled - segment);
    // Even flashes run from the start to the end, odd ones back again.
    bool forward = std::fmod(segment, 2.0f) == 0.0f;
    float wave = forward ? u : 1.0f - u;
    float end = std::fmod(count, 2.0f) == 1.0f ? 1.0f : 0.0f;
    // The swing around the final value shrinks with time: with count 4 and decay 1, the peak at t
    // = 0.25 is 0.75.
    if (decay > 0.0f) return end + (wave - end) * (1.0f - decay * t);
    // A negative decay lets the swing grow: with -1 and count 4, the peak at t = 0.25 is 0.25 and
    // the one at 0.75 is 0.75.
    if (decay < 0.0f) return wave * (1.0f + decay * (1.0f - t));
    return wave;
}

}  // namespace

float EaseValue(Ease ease, float t, float shape, float period) {
    // NaN is tested first because clamp would pass it on.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const bool flash =
        ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash || ease == Ease::InOutFlash;
    // Must precede the pinned ends: an even number of flashes finishes at 0, not 1.
    if (flash) return FlashValue(ease, t, shape, period);
    // Pinned ends, so that a tween lands exactly on its target whatever the rounding of a curve.
    if (t == 0.0f || t == 1.0f) return t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return C::InSine(t);
        case Ease::OutSine:
            return C::OutSine(t);
        case Ease::InOutSine:
            return C::InOutSine(t);
        case Ease::InQuad:
            return C::InQuad(t);
        case Ease::OutQuad:
            return C::OutQuad(t);
        case Ease::InOutQuad:
            return C::InOutQuad(t);
        case Ease::InCubic:
            return C::InCubic(t);
        case Ease::OutCubic:
            return C::OutCubic(t);
        case Ease::InOutCubic:
            return C::InOutCubic(t);
        case Ease::InQuart:
            return C::InQuart(t);
        case Ease::OutQuart:
            return C::OutQuart(t);
        case Ease::InOutQuart:
            return C::InOutQuart(t);
        case Ease::InQuint:
            return C::InQuint(t);
        case Ease::OutQuint:
            return C::OutQuint(t);
        case Ease::InOutQuint:
            return C::InOutQuint(t);
        case Ease::InExpo:
            return C::InExpo(t);
        case Ease::OutExpo:
            return C::OutExpo(t);
        case Ease::InOutExpo:
            return C::InOutExpo(t);
        case Ease::InCirc:
            return C::InCirc(t);
        case Ease::OutCirc:
            return C::OutCirc(t);
        case Ease::InOutCirc:
            return C::InOutCirc(t);
        case Ease::InElastic:
            return C::InElastic(t, Elastic(shape, period, C::kElasticPeriod));
        case Ease::OutElastic:
            return C::OutElastic(t, Elastic(shape, period, C::kElasticPeriod));
        case Ease::InOutElastic:
            // Penner's in-out elastic swings over a longer period than the one-sided curves.
            return C::InOutElastic(t, Elastic(shape, period, 0.45f));
        case Ease::InBack:
            return C::InBack(t, Overshoot(shape));
        case Ease::OutBack:
            return C::OutBack(t, Overshoot(shape));
        case Ease::InOutBack:
            return C::InOutBack(t, Overshoot(shape));
        case Ease::InBounce:
            return C::InBounce(t);
        case Ease::OutBounce:
            return C::OutBounce(t);
        case Ease::InOutBounce:
            return C::InOutBounce(t);
        // These kinds have returned above. With no default label, a compiler can warn about a kind
        // without a case; an unknown value comes out linear.
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash:
            break;
    }
    return t;
}

}  // namespace Pelk
