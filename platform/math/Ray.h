#pragma once

#include <cmath>

#include "platform/math/Vector3.h"

namespace Pelk {

/// A half line from an origin along a unit direction.
struct Ray {
    /// Where the ray starts, in world coordinates.
    Vector3 origin;
    /// Its direction, of length one.
    Vector3 direction{0, 0, 1};

    constexpr Ray() = default;
    /// The direction is normalised here.
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    /// The point `distance` metres along the ray.
    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// An infinite plane: the points p with Dot(normal, p) + distance == 0.
struct Plane {
    /// Its unit normal: GetSide is true on this side.
    Vector3 normal{0, 1, 0};
    /// Its signed distance from the origin, measured against the normal.
    float distance = 0.0f;

    constexpr Plane() = default;
    /// The plane through `inPoint` facing `inNormal` (normalised here).
    Plane(Vector3 inNormal, Vector3 inPoint) { SetNormalAndPosition(inNormal, inPoint); }
    /// The plane of this normal (normalised here) and distance.
    Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}

    /// Makes it the plane through `inPoint` facing `inNormal` (normalised here).
    void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) {
        normal = inNormal.normalized();
        distance = -Vector3::Dot(normal, inPoint);
    }
    /// The signed distance of p from the plane: positive on the side the normal faces.
    [[nodiscard]] float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    /// Whether p is on the side the normal faces.
    [[nodiscard]] bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
    /// p projected onto the plane.
    [[nodiscard]] Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }

    /// Intersects a ray with the plane. `enter` is the signed distance along the ray (0 when parallel);
    /// the result is true only for an intersection in front of the origin.
    bool Raycast(const Ray& ray, float& enter) const {
        float vdot = Vector3::Dot(ray.direction, normal);
        float ndot = -Vector3::Dot(ray.origin, normal) - distance;
        if (std::fabs(vdot) < 1e-6f) {
            enter = 0.0f;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0.0f;
    }
};

}  // namespace Pelk
