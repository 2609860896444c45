#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fwd.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// The placement of a scene object: local position, rotation and scale relative to its parent,
/// with the world values derived (and cached) from the chain of parents.
class Transform {
  public:
    /// The transform of `owner`, which holds it; at the origin, unrotated, of scale one.
    explicit Transform(SceneObject& owner) : _owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// The scene object it places.
    [[nodiscard]] SceneObject& object() const { return *_owner; }

    /// @name Relative to the parent
    ///@{

    /// Position (metres), rotation, scale and Euler angles (degrees) in the parent's space (the
    /// world's, for a root); a set moves the children with it.
    [[nodiscard]] Vector3 localPosition() const { return _localPosition; }
    [[nodiscard]] Quaternion localRotation() const { return _localRotation; }
    [[nodiscard]] Vector3 localScale() const { return _localScale; }
    [[nodiscard]] Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    ///@}

    /// @name In the world
    ///@{

    /// World position (metres), rotation and Euler angles (degrees); a set changes the local values
    /// so that the world ones come out as given.
    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;
    /// The world scale, as the product of the local scales up the chain (no shear).
    [[nodiscard]] Vector3 lossyScale() const;
    [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    ///@}

    ///@{
    /// Its own +z, +y and +x axes in the world, of length one.
    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward(); }
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up(); }
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right(); }
    ///@}

    ///@{
    /// A point from this transform's local space to world space, and back.
    [[nodiscard]] Vector3 TransformPoint(Vector3 p) const;
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 p) const;
    ///@}
    ///@{
    /// A direction from local space to world space, and back: rotated only, its length kept.
    [[nodiscard]] Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    [[nodiscard]] Vector3 InverseTransformDirection(Vector3 d) const {
        return Quaternion::Inverse(rotation()) * d;
    }
    ///@}
    /// Moves the object by `worldDelta` metres in world space.
    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    /// Turns the object by Euler angles in degrees about its own axes.
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(_localRotation * Quaternion::Euler(eulerDegrees)); }
    /// Turns the object so its forward axis points at `worldPoint`, its up axis towards `worldUp`;
    /// nothing when the point is where the object is.
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

    /// Goes up whenever the world pose may have changed (a set, a parent's move, a new parent): a
    /// cheap test for code that follows a transform's pose.
    [[nodiscard]] std::uint32_t changeCount() const { return _changes; }

    /// The parent's transform, or nullptr for a root.
    [[nodiscard]] Transform* parent() const;
    /// Moves this object under `newParent` (nullptr: to the scene's roots). With `worldPositionStays`
    /// the world pose is kept; otherwise the local values are.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    /// How many direct children it has.
    [[nodiscard]] std::size_t childCount() const;
    /// The direct child at `index` in sibling order; throws std::out_of_range past the last.
    [[nodiscard]] Transform& GetChild(std::size_t index) const;
    /// The direct child with this name, or a path of names separated by '/'; nullptr when absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    /// Its place among its parent's children (or its scene's roots), from 0.
    [[nodiscard]] std::size_t GetSiblingIndex() const;
    /// Moves it to this place among its siblings; an index past the end puts it last.
    void SetSiblingIndex(std::size_t index);
    /// The transform at the top of its hierarchy (itself for a root).
    [[nodiscard]] Transform& root();
    /// Whether `other` is this transform or one of its parents, however far up.
    [[nodiscard]] bool IsChildOf(const Transform& other) const;

  private:
    friend class SceneObject;
    friend class Lifetime;
    void MarkDirty();
    void MarkDirtyForce();
    void Refresh() const;

    SceneObject* _owner;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::one();

    std::uint32_t _changes = 0;
    mutable bool _dirty = true;
    mutable Vector3 _worldPosition;
    mutable Quaternion _worldRotation;
    mutable Vector3 _worldScale = Vector3::one();
};

}  // namespace Pelk
