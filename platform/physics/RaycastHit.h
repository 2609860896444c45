#pragma once

#include "platform/fwd.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// What a ray cast hit.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    /// From the ray's origin to the point.
    float distance = 0.0f;
    Collider* collider = nullptr;
    /// The hit collider's body, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;

    /// The hit collider's scene object (nullptr when nothing was hit).
    [[nodiscard]] SceneObject* object() const;
    [[nodiscard]] Transform* transform() const;
};

}  // namespace Pelk
