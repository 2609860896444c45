/*
 * Builds placement and projection matrices and inverts them. Each run of four values in an
 * initialiser is one column, so the translation sits in the last four. The projections divide by
 * their ranges, so near and far, or left and right, must differ. Both inverses divide cofactors by
 * the determinant and return identity when it is almost zero; InverseAffine is the shorter path
 * and relies on a bottom row of 0, 0, 0, 1, while Inverse also takes projections.
 */
#include "platform/render/Matrix4x4.h"

#include <cmath>

namespace Pelk {

// Each of the first three columns is a rotated axis times its scale, so a point is scaled first,
// then rotated, then moved. The quaternion must have length 1, as nothing here divides by its
// length. A half turn about y (y = 1, the rest 0) with scale 2 gives a first column of (-2, 0, 0)
// and a third of (0, 0, -2).
Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    r.m = {(1 - 2 * (y * y + z * z)) * s.x,
           (2 * (x * y + w * z)) * s.x,
           (2 * (x * z - w * y)) * s.x,
           0,
           (2 * (x * y - w * z)) * s.y,
           (1 - 2 * (x * x + z * z)) * s.y,
           (2 * (y * z + w * x)) * s.y,
           0,
           (2 * (x * z + w * y)) * s.z,
           (2 * (y * z - w * x)) * s.z,
           (1 - 2 * (x * x + y * y)) * s.z,
           0,
           p.x,
           p.y,
           p.z,
           1};
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    // The lone 1 copies z into w, and dividing by w then makes distant things smaller. With n = 1
    // and f = 3 the depth terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
    r.m = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (f + n) / (f - n), 1, 0, 0, -2.0f * f * n / (f - n), 0};
    return r;
}

Matrix4x4 Matrix4x4::Orthographic(float l, float rt, float b, float t, float n, float f) {
    Matrix4x4 r;
    // Each axis is scaled to a length of 2 and then shifted to centre on 0; w stays 1, so distance
    // changes no size. With l = 0 and rt = 4 the scale is 0.5 and the shift -1, taking x = 0 to -1
    // and x = 4 to 1.
    r.m = {2.0f / (rt - l),
           0,
           0,
           0,
           0,
           2.0f / (t - b),
           0,
           0,
           0,
           0,
           2.0f / (f - n),
           0,
           -(rt + l) / (rt - l),
           -(t + b) / (t - b),
           -(f + n) / (f - n),
           1};
    return r;
}

Matrix4x4 Matrix4x4::InverseAffine() const {
    // The upper 3 × 3 is rotation times scale: invert it by its adjugate, then the translation.
    const Matrix4x4& a = *this;
    float a00 = a(0, 0), a01 = a(0, 1), a02 = a(0, 2);
    float a10 = a(1, 0), a11 = a(1, 1), a12 = a(1, 2);
    float a20 = a(2, 0), a21 = a(2, 1), a22 = a(2, 2);
    float c00 = a11 * a22 - a12 * a21, c01 = a02 * a21 - a01 * a22, c02 = a01 * a12 - a02 * a11;
    // Expands along the first column, reusing the three cofactors that also form the first row of
    // the inverse.
    float det = a00 * c00 + a10 * c01 + a20 * c02;
    // The determinant is the product of the three scales, so very small objects count as singular
    // too: a uniform scale of 1e-7 gives 1e-21 and yields identity.
    if (std::fabs(det) < 1e-20f) return identity();
    float id = 1.0f / det;
    Matrix4x4 r;
    r(0, 0) = c00 * id;
    r(0, 1) = c01 * id;
    r(0, 2) = c02 * id;
    r(1, 0) = (a12 * a20 - a10 * a22) * id;
    r(1, 1) = (a00 * a22 - a02 * a20) * id;
    r(1, 2) = (a02 * a10 - a00 * a12) * id;
    r(2, 0) = (a10 * a21 - a11 * a20) * id;
    r(2, 1) = (a01 * a20 - a00 * a21) * id;
    r(2, 2) = (a00 * a11 - a01 * a10) * id;
    Vector3 t{a(0, 3), a(1, 3), a(2, 3)};
    // Undoing p' = A * p + t gives p = A⁻¹ * p' - A⁻¹ * t, so the offset must go through the
    // finished 3 × 3 inverse before it is negated.
    Vector3 it = r.MultiplyVector(t);
    r(0, 3) = -it.x;
    r(1, 3) = -it.y;
    r(2, 3) = -it.z;
    return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
    const auto& a = m;
    std::array<float, 16> inv{};
    // These are signed 3 × 3 cofactors, already transposed into their final places; only the
    // division by the determinant is left.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first column times the first row of cofactors gives the determinant without further
    // products of three.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (std::fabs(det) < 1e-30f) return identity();
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

}  // namespace Pelk
