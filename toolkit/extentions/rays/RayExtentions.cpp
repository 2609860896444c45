/*
 * Answers picking and line-of-sight questions by building a ray, casting it through the physics
 * world and filtering what it hits. Overloads with fewer arguments fill in the main camera, a null
 * object, an empty tag or a default mask and pass the work on. Single-hit queries go through Cast,
 * apart from GetRayHitPointOfMouse, and then through one of two tag tests that differ in how they
 * treat an empty tag. The list queries filter every hit, and the plane queries are pure arithmetic
 * on the pointer ray, with no cast. No state is kept between calls.
 */
#include "toolkit/extentions/rays/RayExtentions.h"

#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Camera.h"
#include "platform/services/Culture.h"

namespace Pelk::Extentions::Rays {

namespace {

constexpr float kSingleHitDistance = 1000.0f;
constexpr float kMouseOverDistance = 100.0f;
constexpr float kAllHitsDistance = 100.0f;
// The platform's own mask for casts that name none: every layer but "Ignore Raycast".
constexpr std::uint32_t kFixedDefaultMask = Physics::DefaultRaycastLayers;

// Returns a reference, so callers need no null test of their own; the throw comes before any ray
// is built or cast.
const Camera& MainCamera() {
    const Camera* cam = Camera::main();
    if (!cam) throw MissingReferenceError("the ray query needs a main camera, and the scene has none");
    return *cam;
}

// Turns a caller's pointer into a reference or throws. There is no fallback to the main camera, so
// a null `cam` is an error even when the scene has one.
const Camera& Given(const Camera* cam) {
    if (!cam) throw MissingReferenceError("the ray query was given no camera");
    return *cam;
}

const Transform& Given(const Transform* t) {
    if (!t) throw MissingReferenceError("the ray query was given no target transform");
    return *t;
}

Ray PointerRay(const Camera& cam) {
    Vector2 p = Engine::Current().input().pointerPosition();
    return cam.ScreenPointToRay(Vector3(p.x, p.y, 0.0f));
}

// The target is checked before the main camera, so when both are absent the error names the
// target. The casts along this ray use a fixed reach, not the distance to the target, so something
// behind the target can be the first hit if the target does not stop the ray.
Ray CameraToTargetRay(const Transform* target) {
    Vector3 to = Given(target).position();
    Vector3 from = MainCamera().transform().position();
    return Ray(from, to - from);
}

Ray CameraForwardRay(const Camera& cam) {
    return Ray(cam.transform().position(), cam.transform().forward());
}

// The nearest hit's object, or nullptr when nothing (or nothing with a collider) is hit.
SceneObject* Cast(const Ray& r, float distance, std::uint32_t mask, RaycastHit& hit) {
    if (!Physics::Raycast(r, hit, distance, mask)) return nullptr;
    // `hit` holds a usable point only when this returns an object; callers test the pointer before
    // they read it.
    return hit.object();
}

// An empty `tag` is no wildcard here: it matches only an object whose own tag is empty.
bool TagMustMatch(const SceneObject& o, std::string_view tag) {
    return o.tag == tag;
}

// The lenient test, used by the overloads that pass `{}` to mean "no tag filter".
bool EmptyTagMeansAny(const SceneObject& o, std::string_view tag) {
    return tag.empty() || o.tag == tag;
}

// Looks at the nearest hit alone, so an object in front of `go` hides it and the answer is the
// zero vector. A hit exactly at the origin returns the same value as a miss; the queries that
// return HitInfo tell the two apart through `isHit`.
Vector3 HitPointOfCamera(std::string_view tag, const SceneObject* go, const Camera& cam) {
    RaycastHit hit;
    SceneObject* o = Cast(CameraForwardRay(cam), kSingleHitDistance, kFixedDefaultMask, hit);
    // The null test must stay first, because the tag test dereferences `o`. A null `go` switches
    // the identity test off.
    if (!o || !EmptyTagMeansAny(*o, tag) || (go && o != go)) return Vector3::zero();
    return hit.point;
}

// The same filter as HitPointOfCamera on the pointer ray, with the shorter reach: an object 150
// units away does not count, though a 1000-unit cast would reach it.
bool MouseOver(std::string_view tag, const SceneObject* go, const Camera& cam) {
    RaycastHit hit;
    SceneObject* o = Cast(PointerRay(cam), kMouseOverDistance, kFixedDefaultMask, hit);
    if (!o || !EmptyTagMeansAny(*o, tag)) return false;
    return !go || o == go;
}

std::vector<SceneObject*> TaggedHits(const Ray& r, std::string_view tag, std::uint32_t mask) {
    std::vector<SceneObject*> out;
    // Hits keep the order in which RaycastAll returns them and are neither sorted by distance nor
    // merged. Each one is tested by itself, so an object with another tag does not block those
    // behind it.
    for (const RaycastHit& hit : Physics::RaycastAll(r, kAllHitsDistance, mask))
        if (SceneObject* o = hit.object(); o && TagMustMatch(*o, tag)) out.push_back(o);
    return out;
}

}  // namespace

Vector3 RayExtentions::GetRayHitPoint(const Ray&, std::string_view _tag, const SceneObject* go,
                                      const Camera* cam) {
    // A null `go` only widens the search to any object, but a null `cam` throws. The main camera
    // is not looked up in the overloads that take one.
    return HitPointOfCamera(_tag, go, Given(cam));
}
Vector3 RayExtentions::GetRayHitPoint(const Ray&, std::string_view _tag) {
    return HitPointOfCamera(_tag, nullptr, MainCamera());
}
Vector3 RayExtentions::GetRayHitPoint(const Ray&, std::string_view _tag, const SceneObject* go) {
    return HitPointOfCamera(_tag, go, MainCamera());
}
Vector3 RayExtentions::GetRayHitPoint(const Ray&, std::string_view _tag, const Camera* cam) {
    return HitPointOfCamera(_tag, nullptr, Given(cam));
}
Vector3 RayExtentions::GetRayHitPoint(const Ray&, const SceneObject* go) {
    // With the empty tag, `go` is the only filter left; if it is null as well, the first object
    // hit is accepted.
    return HitPointOfCamera({}, go, MainCamera());
}
Vector3 RayExtentions::GetRayHitPoint(const Ray&, const SceneObject* go, const Camera* cam) {
    return HitPointOfCamera({}, go, Given(cam));
}

bool RayExtentions::IsMouseOverObject(const Ray&, std::string_view _tag, const SceneObject* go,
                                      const Camera* cam) {
    return MouseOver(_tag, go, Given(cam));
}
bool RayExtentions::IsMouseOverObject(const Ray&, std::string_view _tag) {
    return MouseOver(_tag, nullptr, MainCamera());
}
bool RayExtentions::IsMouseOverObject(const Ray&, std::string_view _tag, const SceneObject* go) {
    return MouseOver(_tag, go, MainCamera());
}
bool RayExtentions::IsMouseOverObject(const Ray&, std::string_view _tag, const Camera* cam) {
    return MouseOver(_tag, nullptr, Given(cam));
}
bool RayExtentions::IsMouseOverObject(const Ray&, const SceneObject* go) {
    return MouseOver({}, go, MainCamera());
}
bool RayExtentions::IsMouseOverObject(const Ray&, const SceneObject* go, const Camera* cam) {
    return MouseOver({}, go, Given(cam));
}

Vector3 RayExtentions::GetRayHitPointToObject(const Ray&, std::string_view _tag, const Transform* target) {
    RaycastHit hit;
    SceneObject* o = Cast(CameraToTargetRay(target), kSingleHitDistance, kFixedDefaultMask, hit);
    // `&&` binds tighter than `?:`, so the whole test picks the value, and the tag is read only
    // when there is an object.
    return o && TagMustMatch(*o, _tag) ? hit.point : Vector3::zero();
}

Vector3 RayExtentions::GetRayHitPointOfMouse(const Ray&, std::string_view _tag) {
    RaycastHit hit;
    // Calls the physics directly instead of through Cast, which would fold a miss and a hit
    // without an object into one null; here each gets its own log line.
    if (!Physics::Raycast(PointerRay(MainCamera()), hit, kSingleHitDistance, kFixedDefaultMask)) {
        Debug::Log("No Hit Collision 2");
        return Vector3::zero();
    }
    SceneObject* o = hit.object();
    if (!o) {
        Debug::Log("No Hit Collision");
        return Vector3::zero();
    }
    if (!TagMustMatch(*o, _tag)) {
        Debug::Log("Tag Not Matched");
        return Vector3::zero();
    }
    const Vector3 p = hit.point;
    // The invariant culture keeps the decimal point the same on every machine. Rounding to one
    // decimal affects the log text only; the returned point keeps its full precision.
    Debug::Log("HIT FOUND :" + o->name + " ====> " +
               Culture::Invariant().Format("({0:F1}, {1:F1}, {2:F1})", {p.x, p.y, p.z}));
    return p;
}

RayExtentions::HitInfo RayExtentions::GetRayInfoToObject(const Ray&, std::string_view _tag,
                                                         const Transform* target, std::uint32_t layer) {
    HitInfo info;
    RaycastHit hit;
    SceneObject* o = Cast(CameraToTargetRay(target), kSingleHitDistance, layer, hit);
    // The three fields are set together or not at all, so a false `isHit` always comes with a zero
    // point and no object, even when the ray did hit something with another tag.
    if (o && EmptyTagMeansAny(*o, _tag)) {
        info.isHit = true;
        info.hitPoint = hit.point;
        info.go = o;
    }
    return info;
}
RayExtentions::HitInfo RayExtentions::GetRayInfoToObject(const Ray& ray, std::string_view _tag,
                                                         const Transform* target) {
    // The default here is looked up by layer name on each call, unlike the constant
    // kFixedDefaultMask used by the point and mouse-over queries.
    return GetRayInfoToObject(ray, _tag, target, NamedDefaultMask());
}
RayExtentions::HitInfo RayExtentions::GetRayInfoToObject(const Ray& ray, const Transform* target) {
    return GetRayInfoToObject(ray, {}, target, NamedDefaultMask());
}
RayExtentions::HitInfo RayExtentions::GetRayInfoToObject(const Ray& ray, const Transform* target,
                                                         std::uint32_t layer) {
    return GetRayInfoToObject(ray, {}, target, layer);
}

RayExtentions::HitInfo RayExtentions::GetRayHitInfo(const Ray&, std::string_view _tag, std::uint32_t mask) {
    HitInfo info;
    RaycastHit hit;
    SceneObject* o = Cast(PointerRay(MainCamera()), kSingleHitDistance, mask, hit);
    // `_tag` is tested on the nearest hit only; the cast does not continue to a matching object
    // behind it.
    if (o && EmptyTagMeansAny(*o, _tag)) {
        info.go = o;
        info.isHit = true;
        info.hitPoint = hit.point;
    }
    return info;
}
RayExtentions::HitInfo RayExtentions::GetRayHitInfo(const Ray& ray) {
    return GetRayHitInfo(ray, {}, NamedDefaultMask());
}
RayExtentions::HitInfo RayExtentions::GetRayHitInfo(const Ray& ray, std::string_view _tag) {
    return GetRayHitInfo(ray, _tag, NamedDefaultMask());
}

SceneObject* RayExtentions::MouseHitObject(const Ray&, std::string_view _tag, std::uint32_t layer) {
    // Only leaves a trace in the log: execution goes on, and MainCamera throws before the cast.
    if (!Camera::main()) Debug::Log("ITS NULL");
    RaycastHit hit;
    SceneObject* o = Cast(PointerRay(MainCamera()), kSingleHitDistance, layer, hit);
    // The null covers a miss and a wrong tag alike, and GetObjectWithMouseRay passes it on without
    // asking for a component.
    return o && TagMustMatch(*o, _tag) ? o : nullptr;
}

SceneObject* RayExtentions::TargetHitObject(const Ray&, std::string_view _tag, const Transform* target,
                                            std::uint32_t layer) {
    RaycastHit hit;
    SceneObject* o = Cast(CameraToTargetRay(target), kSingleHitDistance, layer, hit);
    return o && TagMustMatch(*o, _tag) ? o : nullptr;
}

std::vector<SceneObject*> RayExtentions::MouseHitObjects(const Ray&, std::string_view _tag,
                                                         std::uint32_t layer) {
    return TaggedHits(PointerRay(MainCamera()), _tag, layer);
}

std::vector<SceneObject*> RayExtentions::TargetHitObjects(const Ray&, std::string_view _tag,
                                                          const Transform* target, std::uint32_t layer) {
    // The target only gives the direction: tagged objects beyond it are listed too, as long as
    // they lie within the reach.
    return TaggedHits(CameraToTargetRay(target), _tag, layer);
}

namespace {

// The pointer ray's point on the plane through `p` across `normal`, whatever side of the origin it
// lies on; the origin itself when the ray runs along the plane.
Vector3 OnPlane(const Ray& r, Vector3 normal, Vector3 p) {
    Vector3 n = normal.normalized();
    // The rate at which the ray approaches the plane per unit of k; its sign tells whether it runs
    // with or against the normal.
    float s = Vector3::Dot(n, r.direction);
    // Solves Dot(n, origin + k * direction) = Dot(n, p) for k. From (0, 10, 0) straight down to
    // the plane y = 2, s is -1 and k is (2 - 10) / -1 = 8, which gives (0, 2, 0). The zero test
    // avoids a division by zero; a ray that is only nearly parallel gets a very distant point. k
    // may be negative and is not clamped.
    float k = s == 0.0f ? 0.0f : (Vector3::Dot(n, p) - Vector3::Dot(n, r.origin)) / s;
    return r.origin + r.direction * k;
}

// Selects both the coordinate that `value` replaces and the axis that serves as the plane's
// normal.
enum class Axis { X, Y, Z };

// The plane through the camera's position with one coordinate replaced by `value`.
Vector3 OnAxisPlane(Axis axis, float value, bool cameraAxes) {
    const Camera& cam = MainCamera();
    const Transform& view = cam.transform();
    Vector3 c = view.position();
    Ray r = PointerRay(cam);
    switch (axis) {
        case Axis::X:
            // With the world axis the normal is (1, 0, 0), so c.y and c.z drop out and the plane
            // is simply x = value. With the camera's axis all three count: a right axis of (0.6,
            // 0, 0.8), value 5 and c.z 3 give the plane 0.6x + 0.8z = 5.4, where the result's x
            // need not be 5.
            return OnPlane(r, cameraAxes ? view.right() : Vector3::right(), {value, c.y, c.z});
        case Axis::Y:
            return OnPlane(r, cameraAxes ? view.up() : Vector3::up(), {c.x, value, c.z});
        case Axis::Z:
        // Shares the Z case so that every path returns a point.
        default:
            return OnPlane(r, cameraAxes ? view.forward() : Vector3::forward(), {c.x, c.y, value});
    }
}

}  // namespace

Vector3 RayExtentions::GetWorldPositionOnPlaneX(const Ray&, float x) {
    return OnAxisPlane(Axis::X, x, false);
}
Vector3 RayExtentions::GetWorldPositionOnPlaneX(const Ray&, const Transform* t) {
    // Only the x of `t` is used, and a null `t` throws before the main camera is looked up.
    return OnAxisPlane(Axis::X, Given(t).position().x, false);
}
Vector3 RayExtentions::GetWorldPositionOnPlaneY(const Ray&, float y) {
    return OnAxisPlane(Axis::Y, y, false);
}
Vector3 RayExtentions::GetWorldPositionOnPlaneY(const Ray&, const Transform* t) {
    return OnAxisPlane(Axis::Y, Given(t).position().y, false);
}
Vector3 RayExtentions::GetWorldPositionOnPlaneZ(const Ray&, float z) {
    return OnAxisPlane(Axis::Z, z, false);
}
Vector3 RayExtentions::GetWorldPositionOnPlaneZ(const Ray&, const Transform* t) {
    return OnAxisPlane(Axis::Z, Given(t).position().z, false);
}
Vector3 RayExtentions::GetWorlPositionOnXLocal(const Ray&, const Transform* t) {
    // Takes the same coordinate as GetWorldPositionOnPlaneX but turns the plane to the camera's
    // right axis. The y and z of `t` are ignored, so a tilted plane need not pass through `t`
    // itself.
    return OnAxisPlane(Axis::X, Given(t).position().x, true);
}
Vector3 RayExtentions::GetWorlPositionOnYLocal(const Ray&, const Transform* t) {
    return OnAxisPlane(Axis::Y, Given(t).position().y, true);
}
Vector3 RayExtentions::GetWorlPositionOnZLocal(const Ray&, const Transform* t) {
    return OnAxisPlane(Axis::Z, Given(t).position().z, true);
}

std::uint32_t RayExtentions::NamedDefaultMask() {
    // The lookup's answer for "Everything" is taken as the mask itself: -1, every layer, in a
    // project that names no layer so.
    auto everything = static_cast<std::uint32_t>(LayerMask::NameToLayer("Everything"));
    auto ignored = static_cast<std::uint32_t>(LayerMask::NameToLayer("Ignore Raycast"));
    // With "Ignore Raycast" on layer 2 and `everything` at -1, this clears bit 2 and yields
    // 0xFFFFFFFB. Masking with 31 keeps the shift below 32, beyond which it would be undefined; a
    // lookup answer of -1 becomes 31 and clears the top bit instead.
    return everything & ~(1u << (ignored & 31u));
}

}  // namespace Pelk::Extentions::Rays
