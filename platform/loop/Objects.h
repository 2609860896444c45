#pragma once

#include <type_traits>

#include "platform/core/Component.h"
#include "platform/fwd.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Pelk {

// Object operations as game code calls them, on the current engine.

/// Copies an object (a template or a live object) with its children and components; references
/// inside the copied tree point at the copies. The copy goes under `parent`, or into the active
/// scene's roots; it keeps the original's local placement.
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
/// As above, placed at a world position and rotation.
SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);
/// Destroys an object (and everything below it) at the end of the frame; `delay` seconds of game
/// time later when given.
void Destroy(SceneObject& obj, float delay = 0.0f);
void Destroy(Component& c);
/// Marks a root object to survive scene loads.
void KeepAcrossLoads(SceneObject& obj);

namespace detail {
/// The index of a component on its object, and its object's path from its root, so the same
/// component can be found again on a copy.
Component& MatchInCopy(const Component& original, SceneObject& copyRoot);
}  // namespace detail

/// Copies the object of a component and returns the same component on the copy.
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Transform* parent = nullptr) {
    SceneObject& copy = Instantiate(original.object(), parent);
    return static_cast<T&>(detail::MatchInCopy(original, copy));
}
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& original, Vector3 position,
                                                        Quaternion rotation, Transform* parent = nullptr) {
    SceneObject& copy = Instantiate(original.object(), position, rotation, parent);
    return static_cast<T&>(detail::MatchInCopy(original, copy));
}

}  // namespace Pelk
