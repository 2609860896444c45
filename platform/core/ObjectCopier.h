#pragma once

#include <memory>
#include <unordered_map>

#include "platform/core/SceneObject.h"

namespace Pelk {

/// Deep copies of object trees: objects, transforms and every component's stored fields.
/// References that point inside the copied tree are pointed at the copies; others stay.
class ObjectCopier {
  public:
    /// A copy of `original` and everything below it, outside every scene and not live.
    static std::unique_ptr<SceneObject> Copy(const SceneObject& original);
    /// Copies the stored fields of one component onto another of the same type.
    static void CopyFields(Component& from, Component& to);
    /// Points every reference inside `root`'s tree that `map` knows at its mapped object.
    static void Remap(SceneObject& root, const std::unordered_map<const Object*, Object*>& map);

  private:
    static std::unique_ptr<SceneObject> CopyNode(const SceneObject& src,
                                                 std::unordered_map<const Object*, Object*>& map);
};

}  // namespace Pelk
