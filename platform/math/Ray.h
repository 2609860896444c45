#pragma once

#include <cmath>

#include "platform/math/Vector3.h"

namespace Pelk {

/// A half line from an origin along a unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};

    constexpr Ray() = default;
    /// The direction is normalised here.
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    [[nodiscard]] Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// An infinite plane: the points p with Dot(normal, p) + distance == 0.
struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0.0f;

    constexpr Plane() = default;
    Plane(Vector3 inNormal, Vector3 inPoint) { SetNormalAndPosition(inNormal, inPoint); }
    Plane(Vector3 inNormal, float d) : normal(inNormal.normalized()), distance(d) {}

    void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) {
        normal = inNormal.normalized();
        distance = -Vector3::Dot(normal, inPoint);
    }
    [[nodiscard]] float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    [[nodiscard]] bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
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
