/*
 * Replaces vector components, converts them to integers, and works out line geometry and planar
 * angles, returning new values without changing the inputs. ToInt sends each component through one
 * rounding choice and then one range check, so no out-of-range float reaches the integer cast. The
 * line functions take an origin and a direction and treat the line as endless both ways.
 */
#include "toolkit/extentions/vector/VectorExtentions.h"

#include <cmath>
#include <limits>

#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

namespace Pelk::Extentions::Vector {

namespace {

// A whole float to int: a plain cast of NaN or of a value outside the 32-bit range is undefined.
int SaturatingToInt(float whole) {
    if (std::isnan(whole)) return 0;
    if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
    // The lower bound is strict because -2147483648 itself fits an int, while +2147483648 is
    // already one too many.
    if (whole < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

int ToIntComponent(float c, bool willRound) {
    // nearbyint rounds halves to even in the default rounding mode.
    return SaturatingToInt(willRound ? std::nearbyint(c) : std::floor(c));
}

}  // namespace

Vector3 VectorExtentions::WithX(Vector3 v, const Transform& t) {
    return WithX(v, t.position());
}
Vector3 VectorExtentions::WithY(Vector3 v, const Transform& t) {
    return WithY(v, t.position());
}
Vector3 VectorExtentions::WithZ(Vector3 v, const Transform& t) {
    return WithZ(v, t.position());
}

Vector3 VectorExtentions::Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Vector3Int VectorExtentions::ToInt(Vector3 v, bool willRound) {
    const int x = ToIntComponent(v.x, willRound);
    const int y = ToIntComponent(v.y, willRound);
    const int z = ToIntComponent(v.z, willRound);
    return {x, y, z};
}

float VectorExtentions::DistanceToLine(Vector3 v, Vector3 origin, Vector3 direction) {
    return Vector3::Cross(direction, v - origin).magnitude();
}

Vector3 VectorExtentions::NearestPointOnLine(Vector3 v, Vector3 origin, Vector3 direction) {
    const Vector3 n = direction.normalized();
    // The signed length along the line: a negative value puts the point behind origin.
    const float s = (v.x - origin.x) * n.x + (v.y - origin.y) * n.y + (v.z - origin.z) * n.z;
    return origin + n * s;
}

float VectorExtentions::ToAngle(Vector2 v) {
    constexpr float kPi = 3.1415927f;
    constexpr float kDegreesPerRadian = 57.29578f;
    const Vector2 n = v.normalized();
    float a;
    // Each branch covers the range its inverse function can tell apart: -90 to 90, then 90 to 180,
    // then 180 to 270. For (-1, -1), asin(0.707) is 45 degrees, and adding pi gives 225.
    if (n.x > 0.0f) {
        a = std::asin(n.y);
    } else if (n.y > 0.0f) {
        a = std::acos(n.x);
    } else {
        a = std::asin(Mathf::Clamp(-n.y, -1.0f, 1.0f)) + kPi;
    }
    return a * kDegreesPerRadian;
}

Vector2 VectorExtentions::Rotate(Vector2 v, float degrees) {
    // A turn about z leaves z at 0, so dropping it loses nothing.
    const Vector3 turned = Quaternion::Euler(0.0f, 0.0f, degrees) * Vector3(v.x, v.y, 0.0f);
    return {turned.x, turned.y};
}

Vector2 VectorExtentions::Abs(Vector2 v) {
    return {std::fabs(v.x), std::fabs(v.y)};
}

}  // namespace Pelk::Extentions::Vector
