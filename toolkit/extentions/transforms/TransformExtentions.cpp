/*
 * Computes part-way points, Bezier points and gradual turns from vectors or from the world
 * positions of transforms. The blend and curve overloads turn a transform into its position and
 * pass plain vectors to shared helpers. Those helpers build on one another: a straight blend
 * yields the quadratic point, two quadratic points blended yield the cubic one, and the path loop
 * evaluates the quadratic point once per step. SlowLookAt changes its transform in place; the
 * other functions return new values, and nothing is remembered between calls.
 */
#include "toolkit/extentions/transforms/TransformExtentions.h"

#include <stdexcept>

#include "platform/core/Transform.h"
#include "platform/loop/Time.h"
#include "platform/math/Quaternion.h"

namespace Pelk::Extentions::Transforms {

namespace {

// Unclamped, per component: weights outside [0, 1] extrapolate along the line.
Vector3 Lerp(Vector3 p, Vector3 q, float w) {
    // From x = 2 to x = 6, a weight of 0.25 gives 3 and a weight of 1.5 gives 8, past the far end.
    return p + (q - p) * w;
}

// The two inner interpolations first, then the outer one, in float arithmetic.
Vector3 Quad(Vector3 p0, Vector3 a, Vector3 e, float w) {
    // With x values 0, 4, 4 and weight 0.5, m1 is 2 and m2 is 4, so the result is 3: the curve is
    // drawn towards the middle point without having to reach it.
    const Vector3 m1 = Lerp(p0, a, w);
    const Vector3 m2 = Lerp(a, e, w);
    return Lerp(m1, m2, w);
}

// The three places are callables so that a transform's position is read for each point.
template <class Start, class Control, class End>
std::vector<Vector3> QuadraticPath(Start start, Control control, End end, std::int32_t resolution) {
    // This has to come before the cast below, which would turn a negative count into an enormous
    // unsigned size.
    if (resolution < 0) throw std::invalid_argument("GetQuadraticPath: resolution must not be negative");
    std::vector<Vector3> points(static_cast<std::size_t>(resolution));
    const float count = static_cast<float>(resolution);
    for (std::int32_t i = 0; i < resolution; ++i) {
        // Adding 1 skips the start: a resolution of 4 gives 0.25, 0.5, 0.75 and 1. With 0 the loop
        // body never runs, so there is no division by zero.
        const float w = (static_cast<float>(i) + 1.0f) / count;
        points[static_cast<std::size_t>(i)] = Quad(start(), control(), end(), w);
    }
    return points;
}

}  // namespace

void TransformExtentions::SlowLookAt(Transform& t, Vector3 target, float rotateSpeed) {
    const Quaternion look = Quaternion::LookRotation(target - t.position(), Vector3::up());
    // The step starts from the current rotation, so each call covers a share of the angle still
    // left and the turn slows as it nears the target. A frame of 0.02 s at speed 5 gives 0.1: 90
    // degrees away becomes 81.
    t.SetRotation(Quaternion::Slerp(t.rotation(), look, Time::deltaTime() * rotateSpeed));
}

void TransformExtentions::SlowLookAt(Transform& t, const Transform& target, float rotateSpeed) {
    SlowLookAt(t, target.position(), rotateSpeed);
}

Vector3 TransformExtentions::GetPointAround(const Transform& t, Vector3 direction, float angle,
                                            float distance, bool useLocalForward) {
    const Vector3 p = t.position();
    // Normalising makes the length of direction irrelevant and shares the angle out as per-axis
    // Euler angles, not as a turn about direction: (3, 0, 4) with angle 50 gives (30, 0, 40).
    const Quaternion rotation = Quaternion::Euler(direction.normalized() * angle);
    const Vector3 f = useLocalForward ? t.forward() : Vector3::forward();
    // The turn acts on the forward vector in world axes, even when that vector is the transform's
    // own. A negative distance lands on the opposite side of the position.
    return p + (rotation * f) * distance;
}

Vector3 TransformExtentions::GetMiddlePosition(Vector3 t, const Transform& target, float weight) {
    return Lerp(t, target.position(), weight);
}
Vector3 TransformExtentions::GetMiddlePosition(Vector3 t, Vector3 target, float weight) {
    return Lerp(t, target, weight);
}
Vector3 TransformExtentions::GetMiddlePosition(const Transform& t, const Transform& target, float weight) {
    return Lerp(t.position(), target.position(), weight);
}
Vector3 TransformExtentions::GetMiddlePosition(const Transform& t, Vector3 target, float weight) {
    return Lerp(t.position(), target, weight);
}

Vector3 TransformExtentions::GetMiddlePointOfArray(std::span<const Transform* const> t) {
    Vector3 sum = Vector3::zero();
    for (const Transform* each : t) {
        if (each == nullptr)
            throw std::invalid_argument("GetMiddlePointOfArray: the array holds a null transform");
        // Every entry counts equally, so a transform listed twice pulls twice: x positions 0, 0
        // and 6 average to 2.
        sum += each->position();
    }
    const float count = static_cast<float>(t.size());
    return {sum.x / count, sum.y / count, sum.z / count};
}

Vector3 TransformExtentions::GetQuadraticMiddlePoint(const Transform& t, const Transform& pA,
                                                     const Transform& pEnd, float weight) {
    return Quad(t.position(), pA.position(), pEnd.position(), weight);
}
Vector3 TransformExtentions::GetQuadraticMiddlePoint(const Transform& t, Vector3 pointA, Vector3 endPoint,
                                                     float weight) {
    return Quad(t.position(), pointA, endPoint, weight);
}
Vector3 TransformExtentions::GetQuadraticMiddlePoint(Vector3 t, Vector3 pointA, Vector3 endPoint,
                                                     float weight) {
    return Quad(t, pointA, endPoint, weight);
}

Vector3 TransformExtentions::GetCubicMiddlePoint(Vector3 v, Vector3 pointA, Vector3 pointB, Vector3 pointC,
                                                 float weight) {
    // The two quadratics overlap on pointA and pointB. With x values 0, 0, 8, 8 and weight 0.5, q1
    // is 2, q2 is 6 and the result is 4.
    const Vector3 q1 = Quad(v, pointA, pointB, weight);
    const Vector3 q2 = Quad(pointA, pointB, pointC, weight);
    return Lerp(q1, q2, weight);
}

std::vector<Vector3> TransformExtentions::GetQuadraticPath(Vector3 v, Vector3 pointA, Vector3 endPoint,
                                                           std::int32_t resolution) {
    return QuadraticPath([v] { return v; }, [pointA] { return pointA; }, [endPoint] { return endPoint; },
                         resolution);
}
std::vector<Vector3> TransformExtentions::GetQuadraticPath(Vector3 v, const Transform& pointA,
                                                           const Transform& endPoint,
                                                           std::int32_t resolution) {
    // Capturing the transforms by reference is enough because the lambdas are used up before this
    // call returns.
    return QuadraticPath([v] { return v; }, [&pointA] { return pointA.position(); },
                         [&endPoint] { return endPoint.position(); }, resolution);
}
std::vector<Vector3> TransformExtentions::GetQuadraticPath(const Transform& t, Vector3 pointA,
                                                           Vector3 endPoint, std::int32_t resolution) {
    return QuadraticPath([&t] { return t.position(); }, [pointA] { return pointA; },
                         [endPoint] { return endPoint; }, resolution);
}
std::vector<Vector3> TransformExtentions::GetQuadraticPath(const Transform& t, const Transform& pointA,
                                                           const Transform& endPoint,
                                                           std::int32_t resolution) {
    return QuadraticPath([&t] { return t.position(); }, [&pointA] { return pointA.position(); },
                         [&endPoint] { return endPoint.position(); }, resolution);
}

}  // namespace Pelk::Extentions::Transforms
