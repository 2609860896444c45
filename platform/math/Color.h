#pragma once

#include "platform/math/Mathf.h"

namespace Pelk {

/// A colour of four single-precision channels, nominally 0 to 1; white is (1, 1, 1, 1).
struct Color {
    ///@{
    /// Red, green, blue and opacity (0 transparent, 1 opaque).
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
    ///@}

    constexpr Color() = default;
    /// A colour of these channels, opaque unless `a_` says otherwise.
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    ///@{
    /// A named colour, opaque except clear() (black of opacity 0).
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    ///@}

    /// Whether every channel is exactly equal.
    constexpr bool operator==(const Color&) const = default;
    ///@{
    /// Channel by channel, opacity included; nothing is clamped.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled too: white times 0.5 is a half-transparent grey, not an opaque one.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    ///@}

    ///@{
    /// From x at t = 0 to y at t = 1, channel by channel; Lerp clamps t to [0, 1].
    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
    // With t outside 0 to 1 this extrapolates: from 0.2 to 0.6, t = 2 gives 1.0.
    static Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
    ///@}
};

}  // namespace Pelk
