#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/fwd.h"
#include "platform/math/Vector3.h"

namespace Pelk::Extentions::Transforms {

/// Geometric helpers on points and on the world positions of transforms: gradual turns, points
/// around an object, part-way points, the centre of a group, and quadratic and cubic Bezier points.
/// A transform given in place of a point stands for its world position, read at the call. Weights
/// are never clamped: below 0 or above 1 they extrapolate.
struct TransformExtentions {
    ///@{
    /// Turns `t` one frame's worth towards looking at `target` (world up kept up): a spherical step
    /// of frame time x `rotateSpeed`, clamped to [0, 1], from its rotation to the looking one. A
    /// product of 1 or more snaps straight to the target. Reads the current engine's frame time.
    static void SlowLookAt(Transform& t, Vector3 target, float rotateSpeed);
    static void SlowLookAt(Transform& t, const Transform& target, float rotateSpeed);
    ///@}

    /// `t`'s position plus `distance` along a forward direction turned by the Euler angles
    /// normalised(`direction`) x `angle` (degrees). The forward direction is `t`'s own with
    /// `useLocalForward`, the world's (0, 0, 1) otherwise.
    [[nodiscard]] static Vector3 GetPointAround(const Transform& t, Vector3 direction, float angle,
                                                float distance, bool useLocalForward);

    ///@{
    /// The point `weight` of the way from `t` to `target`.
    [[nodiscard]] static Vector3 GetMiddlePosition(Vector3 t, const Transform& target, float weight);
    [[nodiscard]] static Vector3 GetMiddlePosition(Vector3 t, Vector3 target, float weight);
    [[nodiscard]] static Vector3 GetMiddlePosition(const Transform& t, const Transform& target, float weight);
    [[nodiscard]] static Vector3 GetMiddlePosition(const Transform& t, Vector3 target, float weight);
    ///@}

    /// The mean of the positions of `t`, summed in order. An empty array gives NaN in every
    /// component (0 / 0); a null entry throws std::invalid_argument.
    [[nodiscard]] static Vector3 GetMiddlePointOfArray(std::span<const Transform* const> t);

    ///@{
    /// The point at `weight` on the quadratic Bezier curve from `t` pulled towards `pA`/`pointA`
    /// and ending at `pEnd`/`endPoint`.
    [[nodiscard]] static Vector3 GetQuadraticMiddlePoint(const Transform& t, const Transform& pA,
                                                         const Transform& pEnd, float weight);
    [[nodiscard]] static Vector3 GetQuadraticMiddlePoint(const Transform& t, Vector3 pointA, Vector3 endPoint,
                                                         float weight);
    [[nodiscard]] static Vector3 GetQuadraticMiddlePoint(Vector3 t, Vector3 pointA, Vector3 endPoint,
                                                         float weight);
    ///@}

    /// The point at `weight` on the cubic Bezier curve from `v` with the controls `pointA` and
    /// `pointB`, ending at `pointC`.
    [[nodiscard]] static Vector3 GetCubicMiddlePoint(Vector3 v, Vector3 pointA, Vector3 pointB,
                                                     Vector3 pointC, float weight);

    ///@{
    /// `resolution` points of the quadratic curve at the weights 1/resolution, 2/resolution, ..., 1:
    /// the start itself is left out and the last point is the end. 0 gives none; a negative
    /// `resolution` throws std::invalid_argument.
    [[nodiscard]] static std::vector<Vector3> GetQuadraticPath(Vector3 v, Vector3 pointA, Vector3 endPoint,
                                                               std::int32_t resolution);
    [[nodiscard]] static std::vector<Vector3> GetQuadraticPath(Vector3 v, const Transform& pointA,
                                                               const Transform& endPoint,
                                                               std::int32_t resolution);
    [[nodiscard]] static std::vector<Vector3> GetQuadraticPath(const Transform& t, Vector3 pointA,
                                                               Vector3 endPoint, std::int32_t resolution);
    [[nodiscard]] static std::vector<Vector3> GetQuadraticPath(const Transform& t, const Transform& pointA,
                                                               const Transform& endPoint,
                                                               std::int32_t resolution);
    ///@}
};

}  // namespace Pelk::Extentions::Transforms
