#pragma once

#include <vector>

#include "platform/core/SceneObject.h"

/// Components of type T on `root` and on the objects below it that are shown. An object below a
/// hidden one counts as hidden, so a hidden root yields only its own components.
template <class T>
void CollectShown(const Pelk::SceneObject& root, std::vector<T*>& out) {
    root.GetComponents(out);
    if (!root.activeSelf()) return;
    for (auto& child : root.children())
        if (child->activeSelf()) CollectShown(*child, out);
}
