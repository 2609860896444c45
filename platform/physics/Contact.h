#pragma once

#include <array>
#include <span>

#include "platform/fwd.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// One point where two colliders touch, as seen by the object the contact is delivered to.
struct ContactPoint {
    /// Where they touch, in world space.
    Vector3 point;
    /// Points from the other collider towards this one.
    Vector3 normal;
    /// Negative when the shapes overlap.
    float separation = 0.0f;
    ///@{
    /// The collider of the object the contact is delivered to, and the one it touched.
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    ///@}
};

/// Two colliders that started touching in the last physics step, as seen by one of them.
struct Contact {
    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's body, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// This collider's velocity relative to the other's as they met, before the step resolved
    /// the contact: its length is the speed at which they met.
    Vector3 relativeVelocity;
    ///@{
    /// Up to four touching points; the first `contactCount` are set.
    std::array<ContactPoint, 4> points{};
    int contactCount = 0;
    ///@}

    /// The other collider's scene object.
    [[nodiscard]] SceneObject& object() const;
    /// Point `index`; throws std::out_of_range past the array (four points).
    [[nodiscard]] const ContactPoint& GetContact(int index) const {
        return points.at(static_cast<std::size_t>(index));
    }
    /// The points that are set.
    [[nodiscard]] std::span<const ContactPoint> contacts() const {
        return {points.data(), static_cast<std::size_t>(contactCount)};
    }
};

}  // namespace Pelk
