#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/fwd.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Pelk::Extentions::Rays {

/// Physics ray queries for pointer picking and lines of sight, on the active scene's world.
///
/// Every query takes a ray first and never uses it: each builds its own ray, either
/// - the pointer ray: from a camera (the main one unless given) through the pointer's position,
/// - the camera-to-target ray: from the main camera's position towards the target's, or
/// - the camera-forward ray: from a camera's position along its forward axis.
/// The main camera is looked up on every call. A missing main camera, `cam`, `target` or `t` throws
/// MissingReferenceError. Without an explicit mask the queries leave out layer 2 ("Ignore
/// Raycast"). Tags: in the queries marked "empty tag: any", an empty `_tag` accepts every object;
/// elsewhere the hit object's tag must equal `_tag`. Trigger volumes count as the physics settings
/// say. Single-hit casts reach 1000 units, IsMouseOverObject and the list queries 100.
struct RayExtentions {
    /// What a query hit: a fresh record holds false, (0, 0, 0) and none.
    struct HitInfo {
        /// Whether the query hit something that passed its tests.
        bool isHit = false;
        /// Where, in world space.
        Vector3 hitPoint;
        /// The object hit.
        Ref<SceneObject> go;
    };

    ///@{
    /// The point that `cam`'s forward ray hits, when the hit passes the tag test (empty tag: any)
    /// and, if `go` is given, is `go` itself; otherwise (0, 0, 0).
    [[nodiscard]] static Vector3 GetRayHitPoint(const Ray& ray, std::string_view _tag, const SceneObject* go,
                                                const Camera* cam);
    [[nodiscard]] static Vector3 GetRayHitPoint(const Ray& ray, std::string_view _tag);
    [[nodiscard]] static Vector3 GetRayHitPoint(const Ray& ray, std::string_view _tag, const SceneObject* go);
    [[nodiscard]] static Vector3 GetRayHitPoint(const Ray& ray, std::string_view _tag, const Camera* cam);
    [[nodiscard]] static Vector3 GetRayHitPoint(const Ray& ray, const SceneObject* go);
    [[nodiscard]] static Vector3 GetRayHitPoint(const Ray& ray, const SceneObject* go, const Camera* cam);
    ///@}

    ///@{
    /// Whether `cam`'s pointer ray hits, within 100 units, something that passes the tag test (empty
    /// tag: any) and, if `go` is given, is `go` itself.
    [[nodiscard]] static bool IsMouseOverObject(const Ray& ray, std::string_view _tag, const SceneObject* go,
                                                const Camera* cam);
    [[nodiscard]] static bool IsMouseOverObject(const Ray& ray, std::string_view _tag);
    [[nodiscard]] static bool IsMouseOverObject(const Ray& ray, std::string_view _tag, const SceneObject* go);
    [[nodiscard]] static bool IsMouseOverObject(const Ray& ray, std::string_view _tag, const Camera* cam);
    [[nodiscard]] static bool IsMouseOverObject(const Ray& ray, const SceneObject* go);
    [[nodiscard]] static bool IsMouseOverObject(const Ray& ray, const SceneObject* go, const Camera* cam);
    ///@}

    /// The point where the line from the main camera to `target` first hits something tagged
    /// `_tag` (whatever lies first counts, not only `target`); (0, 0, 0) when the first hit has
    /// another tag or nothing is hit.
    [[nodiscard]] static Vector3 GetRayHitPointToObject(const Ray& ray, std::string_view _tag,
                                                        const Transform* target);

    /// The point under the pointer when the object there is tagged `_tag`, else (0, 0, 0); writes
    /// one debug log line on every outcome ("HIT FOUND :name ====> (1.0, 2.0, 3.0)", "Tag Not
    /// Matched", "No Hit Collision 2").
    static Vector3 GetRayHitPointOfMouse(const Ray& ray, std::string_view _tag);

    ///@{
    /// The first hit on the line from the main camera to `target`, on the layers of `layer`
    /// (empty tag: any). A hit with another tag gives a record with `isHit` false.
    [[nodiscard]] static HitInfo GetRayInfoToObject(const Ray& ray, std::string_view _tag,
                                                    const Transform* target, std::uint32_t layer);
    [[nodiscard]] static HitInfo GetRayInfoToObject(const Ray& ray, std::string_view _tag,
                                                    const Transform* target);
    [[nodiscard]] static HitInfo GetRayInfoToObject(const Ray& ray, const Transform* target);
    [[nodiscard]] static HitInfo GetRayInfoToObject(const Ray& ray, const Transform* target,
                                                    std::uint32_t layer);
    ///@}

    ///@{
    /// The first hit of the main camera's pointer ray on the layers of `mask` (empty tag: any).
    [[nodiscard]] static HitInfo GetRayHitInfo(const Ray& ray, std::string_view _tag, std::uint32_t mask);
    [[nodiscard]] static HitInfo GetRayHitInfo(const Ray& ray);
    [[nodiscard]] static HitInfo GetRayHitInfo(const Ray& ray, std::string_view _tag);
    ///@}

    ///@{
    /// The T on the object under the pointer, when that object is tagged `_tag`; nullptr otherwise.
    /// Writes "ITS NULL" to the debug log before throwing when there is no main camera.
    template <class T>
    [[nodiscard]] static T* GetObjectWithMouseRay(const Ray& ray, std::string_view _tag,
                                                  std::uint32_t layer) {
        SceneObject* hit = MouseHitObject(ray, _tag, layer);
        return hit ? hit->GetComponent<T>() : nullptr;
    }
    template <class T>
    [[nodiscard]] static T* GetObjectWithMouseRay(const Ray& ray, std::string_view _tag) {
        return GetObjectWithMouseRay<T>(ray, _tag, NamedDefaultMask());
    }
    ///@}

    ///@{
    /// The T on the first object on the line from the main camera to `target`, when that object is
    /// tagged `_tag`; nullptr otherwise.
    template <class T>
    [[nodiscard]] static T* GetObjectWithRayToObject(const Ray& ray, std::string_view _tag,
                                                     const Transform* target, std::uint32_t layer) {
        SceneObject* hit = TargetHitObject(ray, _tag, target, layer);
        return hit ? hit->GetComponent<T>() : nullptr;
    }
    template <class T>
    [[nodiscard]] static T* GetObjectWithRayToObject(const Ray& ray, std::string_view _tag,
                                                     const Transform* target) {
        return GetObjectWithRayToObject<T>(ray, _tag, target, NamedDefaultMask());
    }
    ///@}

    ///@{
    /// The T of every object tagged `_tag` that the main camera's pointer ray passes within 100
    /// units, in the order the physics returns the hits (once per collider hit); empty when none.
    template <class T>
    [[nodiscard]] static std::vector<T*> GetObjectsWithMouseRay(const Ray& ray, std::string_view _tag,
                                                                std::uint32_t layer) {
        return ComponentsOf<T>(MouseHitObjects(ray, _tag, layer));
    }
    template <class T>
    [[nodiscard]] static std::vector<T*> GetObjectsWithMouseRay(const Ray& ray, std::string_view _tag) {
        return GetObjectsWithMouseRay<T>(ray, _tag, NamedDefaultMask());
    }
    ///@}

    ///@{
    /// The same along the line from the main camera towards `target`.
    template <class T>
    [[nodiscard]] static std::vector<T*> GetObjectsWithRayToObject(const Ray& ray, std::string_view _tag,
                                                                   const Transform* target,
                                                                   std::uint32_t layer) {
        return ComponentsOf<T>(TargetHitObjects(ray, _tag, target, layer));
    }
    template <class T>
    [[nodiscard]] static std::vector<T*> GetObjectsWithRayToObject(const Ray& ray, std::string_view _tag,
                                                                   const Transform* target) {
        return GetObjectsWithRayToObject<T>(ray, _tag, target, NamedDefaultMask());
    }
    ///@}

    ///@{
    /// Where the main camera's pointer ray meets the world plane of constant x (a plane behind
    /// the ray gives a point behind it; a ray along the plane gives the ray's origin).
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneX(const Ray& ray, float x);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneX(const Ray& ray, const Transform* t);
    ///@}
    ///@{
    /// The same for the world plane of constant y.
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneY(const Ray& ray, float y);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneY(const Ray& ray, const Transform* t);
    ///@}
    ///@{
    /// The same for the world plane of constant z.
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneZ(const Ray& ray, float z);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneZ(const Ray& ray, const Transform* t);
    ///@}
    /// The same for the plane across the main camera's right axis through (t's x, camera's y and z).
    [[nodiscard]] static Vector3 GetWorlPositionOnXLocal(const Ray& ray, const Transform* t);
    /// The same for the plane across the camera's up axis through (camera's x, t's y, camera's z).
    [[nodiscard]] static Vector3 GetWorlPositionOnYLocal(const Ray& ray, const Transform* t);
    /// The same for the plane across the camera's forward axis through (camera's x and y, t's z).
    [[nodiscard]] static Vector3 GetWorlPositionOnZLocal(const Ray& ray, const Transform* t);

    /// The mask of the queries above that take none: the layer number of "Everything" (-1, every
    /// layer, when no layer has that name) without the bit of "Ignore Raycast"; looked up per call.
    [[nodiscard]] static std::uint32_t NamedDefaultMask();

  private:
    // The hit objects that pass the tag test (tag must match), for the component queries.
    static SceneObject* MouseHitObject(const Ray& ray, std::string_view _tag, std::uint32_t layer);
    static SceneObject* TargetHitObject(const Ray& ray, std::string_view _tag, const Transform* target,
                                        std::uint32_t layer);
    static std::vector<SceneObject*> MouseHitObjects(const Ray& ray, std::string_view _tag,
                                                     std::uint32_t layer);
    static std::vector<SceneObject*> TargetHitObjects(const Ray& ray, std::string_view _tag,
                                                      const Transform* target, std::uint32_t layer);

    template <class T>
    static std::vector<T*> ComponentsOf(const std::vector<SceneObject*>& objects) {
        std::vector<T*> found;
        for (SceneObject* o : objects)
            if (T* c = o->GetComponent<T>()) found.push_back(c);
        return found;
    }
};

}  // namespace Pelk::Extentions::Rays
