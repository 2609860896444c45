#pragma once

#include <optional>

#include "platform/fwd.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Pelk::Extentions::Vector {

/// Small pure helpers on vectors: each takes the value it works on first and returns a new value.
/// The transform forms read the transform's world position at the moment of the call.
struct VectorExtentions {
    ///@{
    /// Two of `v`'s components, in order, as a 2D vector.
    [[nodiscard]] static Vector2 XY(Vector3 v) { return {v.x, v.y}; }
    [[nodiscard]] static Vector2 XZ(Vector3 v) { return {v.x, v.z}; }
    [[nodiscard]] static Vector2 YZ(Vector3 v) { return {v.y, v.z}; }
    ///@}

    /// `v` with its x replaced.
    [[nodiscard]] static Vector3 WithX(Vector3 v, float x) { return {x, v.y, v.z}; }
    /// `v` with the x of `_v`.
    [[nodiscard]] static Vector3 WithX(Vector3 v, Vector3 _v) { return {_v.x, v.y, v.z}; }
    /// `v` with the x of `t`'s world position.
    [[nodiscard]] static Vector3 WithX(Vector3 v, const Transform& t);
    ///@{
    /// `v` with its y replaced: by a number, by the y of `_v`, or by the y of `t`'s world position.
    [[nodiscard]] static Vector3 WithY(Vector3 v, float y) { return {v.x, y, v.z}; }
    [[nodiscard]] static Vector3 WithY(Vector3 v, Vector3 _v) { return {v.x, _v.y, v.z}; }
    [[nodiscard]] static Vector3 WithY(Vector3 v, const Transform& t);
    ///@}
    ///@{
    /// `v` with its z replaced: by a number, by the z of `_v`, or by the z of `t`'s world position.
    [[nodiscard]] static Vector3 WithZ(Vector3 v, float z) { return {v.x, v.y, z}; }
    [[nodiscard]] static Vector3 WithZ(Vector3 v, Vector3 _v) { return {v.x, v.y, _v.z}; }
    [[nodiscard]] static Vector3 WithZ(Vector3 v, const Transform& t);
    ///@}
    /// `v` with each component that is given replaced, and the absent ones kept.
    [[nodiscard]] static Vector3 With(Vector3 v, std::optional<float> x = std::nullopt,
                                      std::optional<float> y = std::nullopt,
                                      std::optional<float> z = std::nullopt) {
        return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
    }

    ///@{
    /// `v` with its y, or its z, set to 0.
    [[nodiscard]] static Vector3 X0Z(Vector3 v) { return {v.x, 0.0f, v.z}; }
    [[nodiscard]] static Vector3 XY0(Vector3 v) { return {v.x, v.y, 0.0f}; }
    ///@}
    /// Each component's absolute value.
    [[nodiscard]] static Vector3 Abs(Vector3 v);

    /// Each component to an integer, x first: rounded to the nearest with halves going to the even
    /// neighbour (2.5 gives 2) when `willRound`, otherwise floored (-0.5 gives -1). NaN gives 0
    /// and values beyond the 32-bit range saturate at its ends.
    [[nodiscard]] static Vector3Int ToInt(Vector3 v, bool willRound);

    /// The length of `direction` x (v - `origin`): the distance from `v` to the line for a unit
    /// `direction`, and that distance times the direction's length otherwise.
    [[nodiscard]] static float DistanceToLine(Vector3 v, Vector3 origin, Vector3 direction);
    /// The distance from `v` to the line through the ray (whose direction has length 1).
    [[nodiscard]] static float DistanceToLine(Vector3 v, const Ray& ray) {
        return DistanceToLine(v, ray.origin, ray.direction);
    }
    ///@{
    /// The point of the unbounded line nearest to `v`; `origin` itself for a zero `direction`.
    [[nodiscard]] static Vector3 NearestPointOnLine(Vector3 v, Vector3 origin, Vector3 direction);
    [[nodiscard]] static Vector3 NearestPointOnLine(Vector3 v, const Ray& ray) {
        return NearestPointOnLine(v, ray.origin, ray.direction);
    }
    ///@}

    /// A 2D vector in the z = 0 plane.
    [[nodiscard]] static Vector3 XY0(Vector2 v) { return {v.x, v.y, 0.0f}; }
    /// A 2D vector in the y = 0 plane (its y becomes z).
    [[nodiscard]] static Vector3 X0Y(Vector2 v) { return {v.x, 0.0f, v.y}; }
    /// The direction of `v` in degrees, from just above -90 to 270: 0 along +x, 90 along +y, 270
    /// along -y; the zero vector gives 180.
    [[nodiscard]] static float ToAngle(Vector2 v);
    /// ToAngle(b) - ToAngle(a), in degrees, not wrapped.
    [[nodiscard]] static float AngleTo(Vector2 a, Vector2 b) { return ToAngle(b) - ToAngle(a); }
    /// `v` turned by `degrees`; a positive angle turns +x towards +y.
    [[nodiscard]] static Vector2 Rotate(Vector2 v, float degrees);
    /// Each component's absolute value.
    [[nodiscard]] static Vector2 Abs(Vector2 v);
};

}  // namespace Pelk::Extentions::Vector
