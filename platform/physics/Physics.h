#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/math/Ray.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

namespace Pelk {

/// Physics queries on the active scene's world, as game code calls them.
struct Physics {
    /// The mask of layer 2, "Ignore Raycast", which the standard mask leaves out.
    static constexpr std::uint32_t IgnoreRaycastLayer = PhysicsWorld::kIgnoreRaycastLayer;
    /// The standard mask: every layer except layer 2.
    static constexpr std::uint32_t DefaultRaycastLayers = PhysicsWorld::kDefaultRaycastLayers;
    /// Every layer.
    static constexpr std::uint32_t AllLayers = 0xffffffffu;

    /// The nearest hit; false (and `hit` untouched) when the active scene has no world or nothing is hit.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, std::uint32_t layerMask = DefaultRaycastLayers);
    /// As above, along a ray.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        std::uint32_t layerMask = DefaultRaycastLayers) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
    }
    /// Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                              float maxDistance = Mathf::Infinity,
                                              std::uint32_t layerMask = DefaultRaycastLayers);
    /// As above, along a ray.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              std::uint32_t layerMask = DefaultRaycastLayers) {
        return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask);
    }
    /// The active scene's world, or nullptr.
    [[nodiscard]] static PhysicsWorld* world();
    /// The active world's gravity in m/s², zero when there is no world.
    [[nodiscard]] static Vector3 gravity();
    /// Sets the active world's gravity in m/s² (nothing without a world).
    static void SetGravity(Vector3 g);
};

}  // namespace Pelk
