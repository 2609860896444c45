#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace Pelk {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;
constexpr float kBackOvershoot = 1.70158f;

float OutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// The amplitude and phase of an elastic curve. An amplitude below the full range would not reach
// the end value, so it is raised to it.
struct Elastic {
    float amplitude;
    float period;
    float phase;
};
Elastic ElasticShape(float amplitude, float period, float defaultPeriod) {
    float p = std::isfinite(period) && period > 0.0f ? period : defaultPeriod;
    float a = std::isfinite(amplitude) ? amplitude : 1.0f;
    if (a <= 1.0f) return {1.0f, p, p / 4.0f};
    return {a, p, p / kTwoPi * std::asin(1.0f / a)};
}

// The in-out shaping applied inside each flash.
float FlashSegment(Ease ease, float u) {
    switch (ease) {
        case Ease::InFlash:
            return u * u;
        case Ease::OutFlash:
            return u * (2.0f - u);
        case Ease::InOutFlash:
            return u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
        default:
            return u;
    }
}

float FlashValue(Ease ease, float t, float shape, float period) {
    float count = std::isfinite(shape) ? std::max(1.0f, std::round(shape)) : 1.0f;
    float decay = std::isfinite(period) ? std::clamp(period, -1.0f, 1.0f) : 0.0f;
    float scaled = t * count;
    float segment = std::min(std::floor(scaled), count - 1.0f);
    float u = FlashSegment(ease, scaled - segment);
    // Even flashes run from the start to the end, odd ones back again.
    bool forward = std::fmod(segment, 2.0f) == 0.0f;
    float wave = forward ? u : 1.0f - u;
    float end = std::fmod(count, 2.0f) == 1.0f ? 1.0f : 0.0f;
    if (decay > 0.0f) return end + (wave - end) * (1.0f - decay * t);
    if (decay < 0.0f) return wave * (1.0f + decay * (1.0f - t));
    return wave;
}

}  // namespace

float EaseValue(Ease ease, float t, float shape, float period) {
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const bool flash =
        ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash || ease == Ease::InOutFlash;
    if (flash) return FlashValue(ease, t, shape, period);
    // Pinned ends, so that a tween lands exactly on its target whatever the rounding of a curve.
    if (t == 0.0f || t == 1.0f) return t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t;
            t -= 1.0f;
            return -0.5f * (t * (t - 2.0f) - 1.0f);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1.0f;
            return t * t * t + 1.0f;
        case Ease::InOutCubic:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t;
            t -= 2.0f;
            return 0.5f * (t * t * t + 2.0f);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            t -= 1.0f;
            return -(t * t * t * t - 1.0f);
        case Ease::InOutQuart:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t;
            t -= 2.0f;
            return -0.5f * (t * t * t * t - 2.0f);
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            t -= 1.0f;
            return t * t * t * t * t + 1.0f;
        case Ease::InOutQuint:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t * t;
            t -= 2.0f;
            return 0.5f * (t * t * t * t * t + 2.0f);
        case Ease::InExpo:
            return std::exp2(10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * std::exp2(10.0f * (t - 1.0f));
            return 0.5f * (2.0f - std::exp2(-10.0f * (t - 1.0f)));
        case Ease::InCirc:
            return -(std::sqrt(1.0f - t * t) - 1.0f);
        case Ease::OutCirc:
            t -= 1.0f;
            return std::sqrt(1.0f - t * t);
        case Ease::InOutCirc:
            t *= 2.0f;
            if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
            t -= 2.0f;
            return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
        case Ease::InElastic: {
            Elastic e = ElasticShape(shape, period, 0.3f);
            t -= 1.0f;
            return -(e.amplitude * std::exp2(10.0f * t) * std::sin((t - e.phase) * kTwoPi / e.period));
        }
        case Ease::OutElastic: {
            Elastic e = ElasticShape(shape, period, 0.3f);
            return e.amplitude * std::exp2(-10.0f * t) * std::sin((t - e.phase) * kTwoPi / e.period) + 1.0f;
        }
        case Ease::InOutElastic: {
            Elastic e = ElasticShape(shape, period, 0.45f);
            t = t * 2.0f - 1.0f;
            float wave = e.amplitude * std::sin((t - e.phase) * kTwoPi / e.period);
            if (t < 0.0f) return -0.5f * std::exp2(10.0f * t) * wave;
            return 0.5f * std::exp2(-10.0f * t) * wave + 1.0f;
        }
        case Ease::InBack: {
            float s = std::isfinite(shape) ? shape : kBackOvershoot;
            return t * t * ((s + 1.0f) * t - s);
        }
        case Ease::OutBack: {
            float s = std::isfinite(shape) ? shape : kBackOvershoot;
            t -= 1.0f;
            return t * t * ((s + 1.0f) * t + s) + 1.0f;
        }
        case Ease::InOutBack: {
            float s = (std::isfinite(shape) ? shape : kBackOvershoot) * 1.525f;
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
            t -= 2.0f;
            return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
            return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash:
            break;
    }
    return t;
}

}  // namespace Pelk
