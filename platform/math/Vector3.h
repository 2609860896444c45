#pragma once

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"

namespace Pelk {

/// A 3D vector of single-precision floats: +x right, +y up, +z forward (left-handed), metres.
struct Vector3 {
    ///@{
    /// The components.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    ///@}

    constexpr Vector3() = default;
    /// A vector of these components.
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    /// A 2D vector in the z = 0 plane.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

    ///@{
    /// A constant: the origin, (1, 1, 1), or the unit vector along an axis (up +y, right +x,
    /// forward +z).
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    ///@}

    ///@{
    /// Component by component, or by a scalar.
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    friend constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    ///@}
    /// Whether every component is exactly equal.
    constexpr bool operator==(const Vector3&) const = default;
    /// The x and y components, z dropped.
    constexpr explicit operator Vector2() const { return {x, y}; }

    ///@{
    /// Component 0 (x), 1 (y) or 2 (z); any other index reads z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    ///@}

    ///@{
    /// The squared length (cheaper, for comparisons) and the length.
    [[nodiscard]] float sqrMagnitude() const { return x * x + y * y + z * z; }
    [[nodiscard]] float magnitude() const { return std::sqrt(sqrMagnitude()); }
    ///@}
    /// This vector divided by its length, or zero when the length is not above 0.00001.
    [[nodiscard]] Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    /// Makes this vector normalized().
    void Normalize() { *this = normalized(); }
    /// Whether every component is a finite number.
    [[nodiscard]] bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    /// The dot product.
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// The cross product, a × b.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    /// The distance between two points.
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    ///@{
    /// From a at t = 0 to b at t = 1; Lerp clamps t to [0, 1].
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    ///@}
    /// The component-wise product.
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    ///@{
    /// The component-wise smaller or larger.
    static Vector3 Min(Vector3 a, Vector3 b) {
        // fmin passes over a NaN when the other operand is a number, so one bad component does not
        // spread.
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        ///@}
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
    /// v projected onto the line of `onNormal` (any length); zero for a zero `onNormal`.
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        float sq = onNormal.sqrMagnitude();
        // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto
        // (2, 0, 0) gives 6 / 4 = 1.5 times (2, 0, 0), which is (3, 0, 0). A near-zero onNormal
        // gives zero.
        return sq < Mathf::Epsilon ? zero() : onNormal * (Dot(v, onNormal) / sq);
    }
    /// v projected onto the plane through the origin with this normal.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    /// `dir` mirrored off the plane of unit normal `normal`.
    static Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * Dot(normal, dir)); }
    /// The unsigned angle between two vectors, in degrees; 0 when either is too short to have one.
    static float Angle(Vector3 a, Vector3 b) {
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (d < 1e-15f) return 0.0f;
        // The clamp absorbs rounding for parallel vectors, whose ratio may slightly exceed 1 and
        // turn acos into NaN.
        return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    /// `current` moved towards `target` by at most `maxDelta`, never past it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        Vector3 d = target - current;
        float m = d.magnitude();
        // Returns the target itself when it is within reach, so repeated calls arrive exactly
        // instead of circling it. From 0 to 10 along x with a step of 3, the result is at 3. The
        // zero test matters for a negative maxDelta, where d / m would otherwise divide by zero.
        return (m <= maxDelta || m == 0.0f) ? target : current + d / m * maxDelta;
    }
    /// v shortened to `maxLength` when longer, its direction kept.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        float m = v.magnitude();
        // The direction is kept: (0, 3, 4) limited to 1 is scaled by 0.2 to (0, 0.6, 0.8).
        return m > maxLength && m > 0.0f ? v * (maxLength / m) : v;
    }
};

/// A 3D vector of 32-bit signed integers.
struct Vector3Int {
    ///@{
    /// The components.
    int x = 0;
    int y = 0;
    int z = 0;
    ///@}

    constexpr Vector3Int() = default;
    /// A vector of these components.
    constexpr Vector3Int(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
    ///@{
    /// Component by component, or by a scalar.
    constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3Int operator*(int s) const { return {x * s, y * s, z * s}; }
    ///@}
    /// Whether every component is equal.
    constexpr bool operator==(const Vector3Int&) const = default;
    /// The same components as floats.
    constexpr explicit operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
};

}  // namespace Pelk
