#pragma once

#include <cmath>

#include "platform/math/Mathf.h"

namespace Pelk {

/// A 2D vector of single-precision floats; screen positions are pixels from the bottom-left.
struct Vector2 {
    ///@{
    /// The components.
    float x = 0.0f;
    float y = 0.0f;
    ///@}

    constexpr Vector2() = default;
    /// A vector of these components.
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    ///@{
    /// A constant: the origin, (1, 1), or the unit vector along an axis (up +y, right +x).
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }
    ///@}

    ///@{
    /// Component by component, or by a scalar.
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // A zero divisor is not caught and gives infinities or NaN; normalized() tests the length
    // before it divides.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    friend constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    ///@}
    /// Whether both components are exactly equal.
    constexpr bool operator==(const Vector2&) const = default;

    ///@{
    /// The squared length (cheaper, for comparisons) and the length.
    [[nodiscard]] float sqrMagnitude() const { return x * x + y * y; }
    [[nodiscard]] float magnitude() const { return std::sqrt(sqrMagnitude()); }
    ///@}
    /// This vector divided by its length, or zero when the length is not above 0.00001.
    [[nodiscard]] Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }

    /// The dot product.
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    /// The distance between two points.
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    ///@{
    /// From a at t = 0 to b at t = 1; Lerp clamps t to [0, 1].
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    ///@}
    /// The component-wise product.
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    /// v shortened to `maxLength` when longer, its direction kept.
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        float m = v.magnitude();
        // Shortens without turning: (3, 4) with a limit of 2.5 has length 5, is scaled by 0.5 and
        // becomes (1.5, 2). Vectors within the limit are returned untouched.
        return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
    }
};

}  // namespace Pelk
