#pragma once

#include <cmath>

namespace Pelk::EaseCurves {

/// The easing curves as plain formulas of a normalised time `t`: 0 at 0 and 1 at 1 where the
/// formula gets there, nothing clamped and no end pinned. The tweens (EaseValue) and the toolkit's
/// EaseHelper both evaluate these; each applies its own rule about the range and the ends.

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kHalfPi = kPi / 2.0f;
inline constexpr float kTwoPi = kPi * 2.0f;
/// The overshoot of the Back curves unless a caller gives its own.
inline constexpr float kBackOvershoot = 1.70158f;
/// The In-Out Back curve scales its overshoot by this.
inline constexpr float kInOutBackScale = 1.525f;
inline constexpr float kElasticPeriod = 0.3f;

inline float InSine(float t) {
    return 1.0f - std::cos(t * kHalfPi);
}
inline float OutSine(float t) {
    return std::sin(t * kHalfPi);
}
inline float InOutSine(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

inline float InQuad(float t) {
    return t * t;
}
inline float OutQuad(float t) {
    return -t * (t - 2.0f);
}
inline float InOutQuad(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t;
    t -= 1.0f;
    return -0.5f * (t * (t - 2.0f) - 1.0f);
}

inline float InCubic(float t) {
    return t * t * t;
}
inline float OutCubic(float t) {
    t -= 1.0f;
    return t * t * t + 1.0f;
}
inline float InOutCubic(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t;
    t -= 2.0f;
    return 0.5f * (t * t * t + 2.0f);
}

inline float InQuart(float t) {
    return t * t * t * t;
}
inline float OutQuart(float t) {
    t -= 1.0f;
    return -(t * t * t * t - 1.0f);
}
inline float InOutQuart(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t * t;
    t -= 2.0f;
    return -0.5f * (t * t * t * t - 2.0f);
}

inline float InQuint(float t) {
    return t * t * t * t * t;
}
inline float OutQuint(float t) {
    t -= 1.0f;
    return t * t * t * t * t + 1.0f;
}
inline float InOutQuint(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t * t * t * t;
    t -= 2.0f;
    return 0.5f * (t * t * t * t * t + 2.0f);
}

/// Not 0 at 0 (2^-10) nor 1 at 1 (1 - 2^-10) by the formula alone.
inline float InExpo(float t) {
    return std::exp2(10.0f * (t - 1.0f));
}
inline float OutExpo(float t) {
    return 1.0f - std::exp2(-10.0f * t);
}
inline float InOutExpo(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::exp2(10.0f * (t - 1.0f));
    return 0.5f * (2.0f - std::exp2(-10.0f * (t - 1.0f)));
}

/// NaN where the root's argument goes below 0 (|t| > 1 for InCirc).
inline float InCirc(float t) {
    return -(std::sqrt(1.0f - t * t) - 1.0f);
}
inline float OutCirc(float t) {
    t -= 1.0f;
    return std::sqrt(1.0f - t * t);
}
inline float InOutCirc(float t) {
    t *= 2.0f;
    if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
    t -= 2.0f;
    return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
}

/// The Elastic curves' swing: `amplitude` (1 spans the whole range), `period` in normalised time
/// and the `phase` that puts the wave's zero at the end.
struct ElasticShape {
    ///@{
    /// As above: the swing's amplitude, its period and its phase, in normalised time.
    float amplitude = 1.0f;
    float period = kElasticPeriod;
    float phase = kElasticPeriod / 4.0f;
    ///@}
};
inline float ElasticWave(float t, const ElasticShape& e) {
    return e.amplitude * std::sin((t - e.phase) * kTwoPi / e.period);
}
/// Not exactly 0 at 0 nor 1 at 1 by the formula alone.
inline float InElastic(float t, const ElasticShape& e = {}) {
    t -= 1.0f;
    return -(std::exp2(10.0f * t) * ElasticWave(t, e));
}
inline float OutElastic(float t, const ElasticShape& e = {}) {
    return std::exp2(-10.0f * t) * ElasticWave(t, e) + 1.0f;
}
inline float InOutElastic(float t, const ElasticShape& e) {
    t = t * 2.0f - 1.0f;
    float wave = ElasticWave(t, e);
    if (t < 0.0f) return -0.5f * std::exp2(10.0f * t) * wave;
    return 0.5f * std::exp2(-10.0f * t) * wave + 1.0f;
}

inline float InBack(float t, float overshoot = kBackOvershoot) {
    return t * t * ((overshoot + 1.0f) * t - overshoot);
}
inline float OutBack(float t, float overshoot = kBackOvershoot) {
    t -= 1.0f;
    return t * t * ((overshoot + 1.0f) * t + overshoot) + 1.0f;
}
inline float InOutBack(float t, float overshoot = kBackOvershoot) {
    float s = overshoot * kInOutBackScale;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
    t -= 2.0f;
    return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
}

inline float OutBounce(float t) {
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
inline float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}
inline float InOutBounce(float t) {
    if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
    return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
}

}  // namespace Pelk::EaseCurves
