#pragma once

#include "platform/math/Vector3.h"

namespace Pelk {

/// A rotation as a unit quaternion. Euler angles are degrees, applied about z, then x, then y.
struct Quaternion {
    ///@{
    /// The components: (x, y, z) the axis times the sine of half the angle, w its cosine.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
    ///@}

    constexpr Quaternion() = default;
    /// A quaternion of these components, taken as they are (not normalised).
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    /// No rotation.
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    /// Whether every component is exactly equal (q and -q, the same rotation, differ).
    constexpr bool operator==(const Quaternion&) const = default;

    /// The rotation that turns about z, then x, then y by the given degrees.
    static Quaternion Euler(float ex, float ey, float ez);
    /// As above, the angles as (x, y, z).
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    /// Turns by `angle` degrees about `axis` (normalised here).
    static Quaternion AngleAxis(float angle, Vector3 axis);
    /// Looks along `forward` with `up` as the hint for the upward axis; identity for a zero forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    /// The shortest rotation that turns direction `from` onto direction `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    /// Spherical interpolation with t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    /// As Slerp, t not clamped.
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Component-wise interpolation the short way round, normalised, t clamped to [0, 1]: cheaper
    /// than Slerp and close to it for near rotations.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    /// The opposite rotation of a unit quaternion (its conjugate).
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    /// The four-component dot product: 1 or -1 for the same rotation.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// The angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    /// `from` turned towards `to` by at most `maxDegrees`, never past it.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

    /// Euler angles in degrees, each in [0, 360).
    [[nodiscard]] Vector3 eulerAngles() const;
    /// The same rotation scaled to unit length; identity for a zero quaternion.
    [[nodiscard]] Quaternion normalized() const;
    /// Whether every component is a finite number.
    [[nodiscard]] bool IsFinite() const;

    /// The rotation `o` followed by this one.
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    /// Rotates a vector.
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
};

}  // namespace Pelk
