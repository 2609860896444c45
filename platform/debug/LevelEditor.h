#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// Edits a level in the running scene and writes it back to its template file: objects are picked
/// with a ray, moved, turned, scaled, copied and removed, every change can be undone and redone,
/// and Save writes the file in the house format (keys in a fixed order, two-space indent, each
/// component on one line), changing only what was edited: a file saved unchanged is the same bytes.
class LevelEditor {
  public:
    /// An editor of `engine`'s level, which outlives it; nothing is open at first.
    explicit LevelEditor(Engine& engine);
    ~LevelEditor();
    LevelEditor(const LevelEditor&) = delete;
    LevelEditor& operator=(const LevelEditor&) = delete;

    /// Starts editing `root`, a copy of the template in `file` (a path below assets/); throws
    /// AssetError when the file cannot be read. Forgets the edits of the level before.
    void Open(SceneObject& root, const std::string& file);
    /// Whether a level is being edited.
    [[nodiscard]] bool open() const;
    /// The level's root object, or nullptr when none is open (or it was destroyed).
    [[nodiscard]] SceneObject* root() const;
    /// The template file of the level, below assets/.
    [[nodiscard]] const std::string& file() const { return _file; }

    /// The part of the level a ray hits first: the level's own child holding the nearest drawn box
    /// the ray passes through, or nullptr.
    [[nodiscard]] SceneObject* Pick(const Ray& ray) const;
    /// The nearest object with a component of `typeName` that the ray hits, anywhere in the scene.
    [[nodiscard]] SceneObject* PickWith(const Ray& ray, const std::string& typeName) const;

    /// A local pose: position, rotation, scale.
    struct Pose {
        ///@{
        /// The local position (metres), rotation and scale.
        Vector3 position;
        Quaternion rotation;
        Vector3 scale{1, 1, 1};
        ///@}
        /// Whether all three are exactly equal.
        bool operator==(const Pose&) const = default;
    };
    /// The object's local pose.
    [[nodiscard]] static Pose PoseOf(const SceneObject& obj);
    /// Sets a pose as one change that Undo takes back.
    void SetPose(SceneObject& obj, const Pose& pose);
    /// Records a change made directly on the object (a drag, the inspector's fields): `before` is
    /// its pose when the change began.
    void Changed(SceneObject& obj, const Pose& before);
    /// A copy of a part of the level beside it, selected for the next change; nullptr for the root.
    SceneObject* Duplicate(SceneObject& obj);
    /// Takes a part out of the level (hidden, so Undo can bring it back).
    void Delete(SceneObject& obj);
    ///@{
    /// Takes back the last change, or makes the last one taken back again; false when there is none.
    bool Undo();
    bool Redo();
    ///@}
    ///@{
    /// Whether Undo or Redo has a change to work on.
    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] bool canRedo() const;
    ///@}

    /// The template file as Save would write it.
    [[nodiscard]] std::string SaveText() const;
    /// Writes SaveText to the file (a temporary file renamed over it); false with `error()` set.
    bool Save();
    /// Why the last Save failed; empty after one that worked.
    [[nodiscard]] const std::string& error() const { return _error; }

  private:
    struct Doc;
    Engine& _engine;
    std::string _file;
    std::string _error;
    std::unique_ptr<Doc> _doc;
};

}  // namespace Pelk
