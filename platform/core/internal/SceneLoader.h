#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"

namespace Pelk {

/// Builds object trees from the JSON of a scene or template file. Two passes: every object and
/// its values first, then the references, so a reference may point at any object of the file.
/// Every error is an AssetError naming the file and the JSON path. (Internal to the asset store.)
class SceneLoader {
  public:
    SceneLoader(AssetStore& store, std::string file);
    ~SceneLoader();

    /// A scene file: {"objects": [ ... ]}. Returns the root objects in order.
    std::vector<std::unique_ptr<SceneObject>> LoadScene(const std::string& text);
    /// A template file: one object description.
    std::unique_ptr<SceneObject> LoadTemplate(const std::string& text);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Pelk
