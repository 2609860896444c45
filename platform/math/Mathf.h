#pragma once

#include <algorithm>
#include <cmath>

namespace Pelk {

/// Scalar helpers in single precision; angles in degrees unless a name says otherwise.
struct Mathf {
    ///@{
    /// Pi, and the factors from degrees to radians and back.
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    ///@}
    /// The smallest positive normal float.
    static constexpr float Epsilon = 1.17549435e-38f;
    /// Positive infinity (as a default for an unlimited distance).
    static constexpr float Infinity = HUGE_VALF;

    ///@{
    /// v held to [lo, hi].
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    ///@}
    /// v held to [0, 1].
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    ///@{
    /// From a at t = 0 to b at t = 1; Lerp clamps t to [0, 1].
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    ///@}
    /// Where v lies between a and b, clamped to [0, 1]; 0 when a equals b.
    static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
    /// Whether a and b differ by less than a millionth of the larger (or are both about zero).
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
    }
    /// 1 for zero or more, -1 below zero.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    /// v wrapped into [0, length).
    static float Repeat(float v, float length) {
        return Clamp(v - std::floor(v / length) * length, 0.0f, length);
    }
    /// v bounced between 0 and length and back: 0 at 0, length at length, 0 again at twice it.
    static float PingPong(float v, float length) {
        v = Repeat(v, length * 2.0f);
        return length - std::fabs(v - length);
    }
    /// The shortest difference between two angles, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        return d > 180.0f ? d - 360.0f : d;
    }
    /// current moved towards target by at most maxDelta, never past it.
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    /// From `from` to `to` as t goes from 0 to 1, easing in and out (t clamped).
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
};

}  // namespace Pelk
