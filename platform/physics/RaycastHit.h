#pragma once

#include "platform/fwd.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// What a ray cast hit.
struct RaycastHit {
    /// Where the ray meets the collider, in world space.
    Vector3 point;
    /// The collider's surface normal there, of length one.
    Vector3 normal;
    /// From the ray's origin to the point.
    float distance = 0.0f;
    /// The collider hit (nullptr when nothing was hit).
    Collider* collider = nullptr;
    /// The hit collider's body, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;

    /// The hit collider's scene object (nullptr when nothing was hit).
    [[nodiscard]] SceneObject* object() const;
    /// The transform of that object (nullptr when nothing was hit).
    [[nodiscard]] Transform* transform() const;
};

}  // namespace Pelk
