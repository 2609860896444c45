#include "toolkit/extentions/ease/EaseHelper.h"

#include <cmath>

namespace Pelk::Extentions::Ease {

namespace {

// Every constant is a single-precision value; the curves' results depend on these exact roundings.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootPlusOne = 2.70158f;
// 1.70158 * 1.525, rounded to single precision.
constexpr float kInOutBackOvershoot = 2.5949094f;
constexpr float kInOutBackOvershootPlusOne = 3.5949094f;

constexpr float kBounceFactor = 7.5625f;
constexpr float kBounceThreshold1 = 0.36363637f;  // 1 / 2.75
constexpr float kBounceThreshold2 = 0.72727275f;  // 2 / 2.75
// 2.5 / 2.75 stays a double: the third step is tested in double precision.
constexpr double kBounceThreshold3 = 0.9090909090909091;
constexpr float kBounceOffset1 = 0.54545456f;  // 1.5 / 2.75
constexpr float kBounceOffset2 = 0.8181818f;   // 2.25 / 2.75
constexpr float kBounceOffset3 = 0.95454544f;  // 2.625 / 2.75

constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticShift = 0.075f;  // a quarter of the period

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// The elastic wave: the product with 2 pi comes first, then the division by the period.
float ElasticWave(float t) {
    return std::sin((t - kElasticShift) * kTwoPi / kElasticPeriod);
}

float Sq(float v) {
    return v * v;
}
float Cube(float v) {
    return v * v * v;
}
float Pow4(float v) {
    return v * v * v * v;
}
float Pow5(float v) {
    return v * v * v * v * v;
}

}  // namespace

float EaseHelper::Linear(float value) {
    return Linear(0.0f, 1.0f, value);
}
float EaseHelper::Linear(float start, float end, float value) {
    return start + (end - start) * Clamp01(value);
}

float EaseHelper::Slerp(float value) {
    return Slerp(0.0f, 1.0f, value);
}
float EaseHelper::Slerp(float start, float end, float value) {
    const float diff = end - start;
    if (diff < -180.0f) return start + (360.0f - start + end) * value;
    if (diff > 180.0f) return start - (360.0f - end + start) * value;
    return start + diff * value;
}

float EaseHelper::Spring(float value) {
    return Spring(0.0f, 1.0f, value);
}
float EaseHelper::Spring(float start, float end, float value) {
    const float c = Clamp01(value);
    // The clamp keeps the power's base at or above 0.
    const float f = (1.0f + 1.2f * (1.0f - c)) *
                    (c + std::sin(kPi * c * (2.5f * Cube(c) + 0.2f)) * std::pow(1.0f - c, 2.2f));
    return start + (end - start) * f;
}

float EaseHelper::EaseInQuad(float value) {
    return EaseInQuad(0.0f, 1.0f, value);
}
float EaseHelper::EaseInQuad(float start, float end, float value) {
    return start + (end - start) * Sq(value);
}
float EaseHelper::EaseOutQuad(float value) {
    return EaseOutQuad(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutQuad(float start, float end, float value) {
    return start + (end - start) * (-value * (value - 2.0f));
}
float EaseHelper::EaseInOutQuad(float value) {
    return EaseInOutQuad(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutQuad(float start, float end, float value) {
    const float w = value * 2.0f;
    const float f = w < 1.0f ? 0.5f * Sq(w) : -0.5f * ((w - 1.0f) * (w - 3.0f) - 1.0f);
    return start + (end - start) * f;
}

float EaseHelper::EaseInCubic(float value) {
    return EaseInCubic(0.0f, 1.0f, value);
}
float EaseHelper::EaseInCubic(float start, float end, float value) {
    return start + (end - start) * Cube(value);
}
float EaseHelper::EaseOutCubic(float value) {
    return EaseOutCubic(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutCubic(float start, float end, float value) {
    return start + (end - start) * (Cube(value - 1.0f) + 1.0f);
}
float EaseHelper::EaseInOutCubic(float value) {
    return EaseInOutCubic(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutCubic(float start, float end, float value) {
    const float w = value * 2.0f;
    const float f = w < 1.0f ? 0.5f * Cube(w) : 0.5f * (Cube(w - 2.0f) + 2.0f);
    return start + (end - start) * f;
}

float EaseHelper::EaseInQuart(float value) {
    return EaseInQuart(0.0f, 1.0f, value);
}
float EaseHelper::EaseInQuart(float start, float end, float value) {
    return start + (end - start) * Pow4(value);
}
float EaseHelper::EaseOutQuart(float value) {
    return EaseOutQuart(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutQuart(float start, float end, float value) {
    return start + (end - start) * -(Pow4(value - 1.0f) - 1.0f);
}
float EaseHelper::EaseInOutQuart(float value) {
    return EaseInOutQuart(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutQuart(float start, float end, float value) {
    const float w = value * 2.0f;
    const float f = w < 1.0f ? 0.5f * Pow4(w) : -0.5f * (Pow4(w - 2.0f) - 2.0f);
    return start + (end - start) * f;
}

float EaseHelper::EaseInQuint(float value) {
    return EaseInQuint(0.0f, 1.0f, value);
}
float EaseHelper::EaseInQuint(float start, float end, float value) {
    return start + (end - start) * Pow5(value);
}
float EaseHelper::EaseOutQuint(float value) {
    return EaseOutQuint(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutQuint(float start, float end, float value) {
    return start + (end - start) * (Pow5(value - 1.0f) + 1.0f);
}
float EaseHelper::EaseInOutQuint(float value) {
    return EaseInOutQuint(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutQuint(float start, float end, float value) {
    const float w = value * 2.0f;
    const float f = w < 1.0f ? 0.5f * Pow5(w) : 0.5f * (Pow5(w - 2.0f) + 2.0f);
    return start + (end - start) * f;
}

float EaseHelper::EaseInSine(float value) {
    return EaseInSine(0.0f, 1.0f, value);
}
float EaseHelper::EaseInSine(float start, float end, float value) {
    const float d = end - start;
    return d - d * std::cos(value * kHalfPi) + start;
}
Vector3 EaseHelper::EaseInSine(Vector3 start, Vector3 end, float value) {
    return {EaseInSine(start.x, end.x, value), EaseInSine(start.y, end.y, value),
            EaseInSine(start.z, end.z, value)};
}
float EaseHelper::EaseOutSine(float value) {
    return EaseOutSine(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutSine(float start, float end, float value) {
    return start + (end - start) * std::sin(value * kHalfPi);
}
Vector3 EaseHelper::EaseOutSine(Vector3 start, Vector3 end, float value) {
    return {EaseOutSine(start.x, end.x, value), EaseOutSine(start.y, end.y, value),
            EaseOutSine(start.z, end.z, value)};
}
float EaseHelper::EaseInOutSine(float value) {
    return EaseInOutSine(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutSine(float start, float end, float value) {
    return start + (end - start) * (-0.5f * (std::cos(kPi * value) - 1.0f));
}

float EaseHelper::EaseInExpo(float value) {
    return EaseInExpo(0.0f, 1.0f, value);
}
float EaseHelper::EaseInExpo(float start, float end, float value) {
    return start + (end - start) * std::exp2(10.0f * (value - 1.0f));
}
float EaseHelper::EaseOutExpo(float value) {
    return EaseOutExpo(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutExpo(float start, float end, float value) {
    return start + (end - start) * (1.0f - std::exp2(-10.0f * value));
}
float EaseHelper::EaseInOutExpo(float value) {
    return EaseInOutExpo(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutExpo(float start, float end, float value) {
    const float w = value * 2.0f;
    const float f =
        w < 1.0f ? 0.5f * std::exp2(10.0f * (w - 1.0f)) : 0.5f * (2.0f - std::exp2(-10.0f * (w - 1.0f)));
    return start + (end - start) * f;
}

float EaseHelper::EaseInCirc(float value) {
    return EaseInCirc(0.0f, 1.0f, value);
}
float EaseHelper::EaseInCirc(float start, float end, float value) {
    return start + (end - start) * -(std::sqrt(1.0f - Sq(value)) - 1.0f);
}
float EaseHelper::EaseOutCirc(float value) {
    return EaseOutCirc(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutCirc(float start, float end, float value) {
    return start + (end - start) * std::sqrt(1.0f - Sq(value - 1.0f));
}
Vector3 EaseHelper::EaseOutCirc(Vector3 start, Vector3 end, float value) {
    return {EaseOutCirc(start.x, end.x, value), EaseOutCirc(start.y, end.y, value),
            EaseOutCirc(start.z, end.z, value)};
}
float EaseHelper::EaseInOutCirc(float value) {
    return EaseInOutCirc(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutCirc(float start, float end, float value) {
    const float w = value * 2.0f;
    const float f =
        w < 1.0f ? -0.5f * (std::sqrt(1.0f - Sq(w)) - 1.0f) : 0.5f * (std::sqrt(1.0f - Sq(w - 2.0f)) + 1.0f);
    return start + (end - start) * f;
}

float EaseHelper::EaseOutBounce(float value) {
    return EaseOutBounce(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutBounce(float start, float end, float value) {
    const float d = end - start;
    float a;
    if (value < kBounceThreshold1) {
        a = kBounceFactor * Sq(value);
    } else if (value < kBounceThreshold2) {
        a = kBounceFactor * Sq(value - kBounceOffset1) + 0.75f;
    } else if (static_cast<double>(value) < kBounceThreshold3) {
        a = kBounceFactor * Sq(value - kBounceOffset2) + 0.9375f;
    } else {
        a = kBounceFactor * Sq(value - kBounceOffset3) + 0.984375f;
    }
    return start + d * a;
}
float EaseHelper::EaseInBounce(float value) {
    return EaseInBounce(0.0f, 1.0f, value);
}
float EaseHelper::EaseInBounce(float start, float end, float value) {
    const float d = end - start;
    return d - EaseOutBounce(0.0f, d, 1.0f - value) + start;
}
float EaseHelper::EaseInOutBounce(float value) {
    return EaseInOutBounce(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutBounce(float start, float end, float value) {
    const float d = end - start;
    if (value < 0.5f) return (d - EaseOutBounce(0.0f, d, 1.0f - value * 2.0f)) * 0.5f + start;
    return d * 0.5f + EaseOutBounce(0.0f, d, value * 2.0f - 1.0f) * 0.5f + start;
}

float EaseHelper::EaseInBack(float value) {
    return EaseInBack(0.0f, 1.0f, value);
}
float EaseHelper::EaseInBack(float start, float end, float value) {
    return start + (end - start) * (Sq(value) * (kBackOvershootPlusOne * value - kBackOvershoot));
}
float EaseHelper::EaseOutBack(float value) {
    return EaseOutBack(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutBack(float start, float end, float value) {
    const float u = value - 1.0f;
    return start + (end - start) * (Sq(u) * (kBackOvershootPlusOne * u + kBackOvershoot) + 1.0f);
}
float EaseHelper::EaseInOutBack(float value) {
    return EaseInOutBack(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutBack(float start, float end, float value) {
    const float w = value * 2.0f;
    float f;
    if (w < 1.0f) {
        f = 0.5f * Sq(w) * (kInOutBackOvershootPlusOne * w - kInOutBackOvershoot);
    } else {
        const float u = w - 2.0f;
        f = 0.5f * (Sq(u) * (kInOutBackOvershootPlusOne * u + kInOutBackOvershoot) + 2.0f);
    }
    return start + (end - start) * f;
}

// The elastic curves scale the wave by the whole range, so they are written on d directly.
float EaseHelper::EaseInElastic(float value) {
    return EaseInElastic(0.0f, 1.0f, value);
}
float EaseHelper::EaseInElastic(float start, float end, float value) {
    const float d = end - start;
    if (value == 0.0f) return start;
    if (value == 1.0f) return d + start;
    const float t = value - 1.0f;
    return -(d * std::exp2(10.0f * t) * ElasticWave(t)) + start;
}
float EaseHelper::EaseOutElastic(float value) {
    return EaseOutElastic(0.0f, 1.0f, value);
}
float EaseHelper::EaseOutElastic(float start, float end, float value) {
    const float d = end - start;
    if (value == 0.0f) return start;
    if (value == 1.0f) return d + start;
    return d * std::exp2(-10.0f * value) * ElasticWave(value) + d + start;
}
float EaseHelper::EaseInOutElastic(float value) {
    return EaseInOutElastic(0.0f, 1.0f, value);
}
float EaseHelper::EaseInOutElastic(float start, float end, float value) {
    const float d = end - start;
    if (value == 0.0f) return start;
    const float w = value * 2.0f;
    if (w == 2.0f) return d + start;
    const float t = w - 1.0f;
    if (w < 1.0f) return -0.5f * (d * std::exp2(10.0f * t) * ElasticWave(t)) + start;
    return d * std::exp2(-10.0f * t) * ElasticWave(t) * 0.5f + d + start;
}

float EaseHelper::Punch(float amplitude, float value) {
    if (value == 0.0f || value == 1.0f) return 0.0f;
    return std::exp2(-10.0f * value) * amplitude * std::sin(value * kTwoPi / kElasticPeriod);
}

}  // namespace Pelk::Extentions::Ease
