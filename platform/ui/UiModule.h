#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/loop/EngineModule.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UiDrawList.h"

namespace Pelk {

/// The UI of one engine: lays the canvases out every frame, routes the primary pointer to buttons
/// before the game sees it, and describes what to draw (UiDrawList) for the renderer.
///
/// Pointer routing: a press (pointer down) that lands on a reachable button is taken by the UI
/// (Input::ConsumePointerDown: the game does not see it go down); the button shows its pressed tint
/// while held on it, and the release over the same button presses it. A press elsewhere goes to
/// the game untouched.
class UiModule final : public EngineModule {
  public:
    /// The module of `engine`, which owns it.
    explicit UiModule(Engine& engine) : _engine(engine) {}

    /// The module of an engine; one is added when the engine has none yet (tests that build widgets
    /// by hand without installing the engine's modules).
    static UiModule& Of(Engine& engine);
    /// Registers the UI and audio component types, so scene and template files can name them.
    static void RegisterComponentTypes();

    void OnTickStart() override;
    void OnInputSampled() override { RoutePointer(); }
    void OnLateFrame() override { Layout(); }

    /// Places every canvas and widget for the current screen size.
    void Layout();
    /// Routes this frame's primary pointer to the buttons; true when the UI took a press.
    bool RoutePointer();
    /// The topmost graphic catching rays at a screen point, or nullptr.
    [[nodiscard]] UiGraphic* RaycastAt(Vector2 screenPoint) const;
    /// The button a press at a screen point would press (reachable), or nullptr.
    [[nodiscard]] UiButton* ButtonAt(Vector2 screenPoint) const;

    /// False leaves the 3D labels' letters out of the list (their plates and shadows stay): tools
    /// that measure what is drawn behind the labels.
    bool labelTextShown = true;

    /// Lays out and describes the frame's widgets. With a camera, 3D labels in front of it are
    /// placed on the screen (between their poses of the last two ticks, as the engine's
    /// tickFraction says); without one they are left out.
    const UiDrawList& BuildDrawList(const CameraView* camera = nullptr);
    /// The list from the last BuildDrawList.
    [[nodiscard]] const UiDrawList& drawList() const { return _list; }

    /// The enabled canvases in draw order.
    [[nodiscard]] std::vector<Canvas*> canvases() const;

    ///@{
    /// Called by canvases, labels and shields as they are enabled and disabled.
    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);
    void AddLabel(TextLabel& l);
    void RemoveLabel(TextLabel& l);
    void AddShield(LabelShield& s);
    void RemoveShield(LabelShield& s);
    ///@}

    /// Moves labels (back to front, with their glyphs) so that none covers more than a tenth of a
    /// nearer one: the nearer keeps its place, the farther goes up past it. Labels that give way
    /// (TextLabel::yield) neither move nor move others.
    static void SpreadLabels(std::vector<UiDrawItem>& labels, std::vector<UiGlyph>& glyphs);

    /// Labels that give way (TextLabel::yield) and would cover more than a tenth of another they
    /// give way to step up past it (twice at most, with their glyphs) or are left out; the others
    /// fade back in over `fadeIn` seconds of real time (`now`: the engine's unscaled time).
    static void YieldLabels(std::vector<UiDrawItem>& labels, std::vector<UiGlyph>& glyphs, double now,
                            float fadeIn = 0.2f);

    /// A screen rectangle that labels keep off (LabelShield), and how far below it they fade, in
    /// heights of the label.
    struct KeepOff {
        /// The rectangle on the screen, in pixels.
        Rect area;
        /// How far below it labels begin to fade, in heights of the label.
        float fadeHeights = 0.75f;
    };
    /// Fades labels that come up to a keep-off rectangle from below and drops those that would
    /// touch it (they are fully faded by then), wherever spreading has put them.
    static void KeepLabelsOff(std::vector<UiDrawItem>& labels, const std::vector<KeepOff>& areas);

  private:
    void Prune();
    /// Fills `out` with the enabled canvases in draw order.
    void SortCanvases(std::vector<Canvas*>& out) const;

    Engine& _engine;
    std::vector<Ref<Canvas>> _canvases;
    std::vector<Ref<TextLabel>> _labels;
    std::vector<Ref<LabelShield>> _shields;
    std::vector<KeepOff> _keepOff;  // kept between frames
    // The canvases in draw order, kept between frames for its storage.
    mutable std::vector<Canvas*> _order;
    Ref<UiButton> _pressed;
    UiDrawList _list;
    // Working lists of BuildDrawList, kept between frames for their storage: a drawn frame asks
    // the heap for nothing once they have grown to fit.
    std::vector<const UiGraphic*> _sources;
    std::vector<const UiButton*> _buttons;
    std::vector<UiDrawItem> _labelItems;
    std::vector<std::uint32_t> _labelOrder;
};

}  // namespace Pelk
