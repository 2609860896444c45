#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/fwd.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// What the window adds to a frame of the overlay.
struct OverlayFrame {
    ///@{
    /// The display in pixels; 0 keeps the size the window's backend gave this frame.
    int width = 0;
    int height = 0;
    ///@}
    /// Draw calls of the last drawn frame; negative when nothing is drawn.
    int drawCalls = -1;
};

/// The developers' debug overlay: frame time and FPS, draw calls, physics bodies, live tweens and
/// frame tasks, the time scale with pause and step, the active scene's object tree and an
/// inspector for the selected object (its transform and each component's reflected fields,
/// edited through InspectorVisitor). It builds its windows without drawing them: the render
/// module draws them over the game in a windowed run; tests build frames headless.
class DebugOverlay {
  public:
    /// The overlay of `engine`, which outlives it; hidden at first.
    explicit DebugOverlay(Engine& engine);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    /// Whether it is shown (F1 in a windowed run).
    [[nodiscard]] bool visible() const { return _visible; }
    /// Hiding the overlay during a step leaves the game paused.
    void SetVisible(bool shown);

    /// Builds one frame of the overlay's windows, ready to draw. Makes the overlay's context
    /// current; the window's backend starts its own frame just before.
    void BuildFrame(const OverlayFrame& frame);
    ///@{
    /// Stops game time (time scale 0), remembering the scale that Resume brings back.
    void Pause();
    void Resume();
    ///@}
    /// While paused: lets the next frame through at the remembered scale, then stops again (at
    /// the overlay's next frame).
    void StepFrame();

    /// The level editor: with a level open, edit mode (paused) picks parts with a click in the view,
    /// drags them on the ground plane (X or Z held: along that axis; Y held: up and down), and the
    /// overlay's buttons copy, remove, undo, redo and save. Objects with a Draggable component can
    /// be dragged in the view while the game runs.
    [[nodiscard]] LevelEditor& editor();
    /// Whether edit mode is on.
    [[nodiscard]] bool editMode() const;
    /// Turns edit mode on (pausing the game) or off (resuming it).
    void SetEditMode(bool on);

    /// The ray into the scene through a point of the screen (pixels from the bottom-left), from
    /// the main camera; none without one. The drawing layer, which knows cameras, sets it.
    using ViewRay = std::function<std::optional<Ray>(Vector3 screenPoint)>;
    /// Sets the process's ray source (empty: none).
    static void SetViewRay(ViewRay viewRay);

    /// The object the inspector shows (nullptr for none); it reads as none once destroyed.
    void Select(SceneObject* obj);
    /// The object the inspector shows, or nullptr.
    [[nodiscard]] SceneObject* selected() const;

    /// The overlay is under the pointer or holds a press that began on it, so the game should not
    /// see the press.
    [[nodiscard]] bool wantsPointer() const;
    /// A text field of the overlay has the keyboard.
    [[nodiscard]] bool wantsKeyboard() const;
    /// A line shown at the top of the overlay until replaced (a load error of a live reload);
    /// empty: none.
    void SetNotice(std::string text);
    /// The line shown at the top; empty for none.
    [[nodiscard]] const std::string& notice() const;

    /// Vertices built by the last frame (0 before the first).
    [[nodiscard]] int lastVertexCount() const;
    /// Makes the overlay's context the current one (for the window's backend).
    void MakeCurrent() const;

  private:
    void ViewInput();
    void EditorPanel();
    void TrackInspectorEdits();
    struct Impl;
    Engine& _engine;
    std::unique_ptr<Impl> _impl;
    bool _visible = false;
};

}  // namespace Pelk
