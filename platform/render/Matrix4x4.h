#pragma once

#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// A 4 × 4 matrix of floats stored column by column (as GL reads it). Points are columns:
/// `m * p` transforms p.
struct Matrix4x4 {
    /// The sixteen numbers, column by column: element (row r, column c) is `m[c * 4 + r]`.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    /// The matrix that changes nothing.
    static Matrix4x4 identity() { return {}; }
    ///@{
    /// The element at a row and a column, each 0 to 3.
    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    ///@}

    /// The product: `o` applied first, then this.
    Matrix4x4 operator*(const Matrix4x4& o) const {
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
                r.m[c * 4 + row] = m[row] * o.m[c * 4] + m[4 + row] * o.m[c * 4 + 1] +
                                   m[8 + row] * o.m[c * 4 + 2] + m[12 + row] * o.m[c * 4 + 3];
        return r;
    }

    /// Transforms a point, dividing by w (projections included).
    [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const {
        float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        Vector3 r = MultiplyPoint3x4(p);
        return w != 0.0f ? r / w : r;
    }
    /// Transforms a point by an affine matrix (no division).
    [[nodiscard]] Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    /// Transforms a direction (no translation).
    [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    /// Translation, then rotation, then scale applied to a point: the placement of an object.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// A move by `t`.
    static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    /// A scale by `s` along the axes.
    static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }
    /// A left-handed perspective projection looking along +z; the vertical field of view in
    /// degrees. Depth maps near to -1 and far to +1.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    /// An orthographic projection of the box [left, right] × [bottom, top] × [near, far], +z forward.
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float nearPlane,
                                  float farPlane);
    /// The inverse of a placement (rotation and translation with a positive scale).
    [[nodiscard]] Matrix4x4 InverseAffine() const;
    /// The general inverse; identity for a singular matrix.
    [[nodiscard]] Matrix4x4 Inverse() const;
};

}  // namespace Pelk
