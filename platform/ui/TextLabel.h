#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TickPose.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UiDrawList.h"

namespace Pelk {

/// A text placed in the 3D scene (a counter above a character, a gate's sign). It is drawn facing
/// the camera and upright on the screen, on top of the scene, whatever its object's rotation, so
/// it stays readable above a tumbling body. Its point is the object's position plus `worldOffset`
/// (in world axes: "above" stays above while the parent spins).
class TextLabel : public Component {
    PELK_COMPONENT(TextLabel)
  public:
    /// The text shown, in UTF-8; empty shows nothing.
    std::string text;
    /// Letter height in metres (scaled by the object's world scale), or, with
    /// `constantScreenSize`, in pixels on a 1920-pixel-high screen (scaled with the screen's height).
    float fontSize = 0.5f;
    /// `fontSize` is in screen pixels, whatever the label's distance from the camera.
    bool constantScreenSize = false;
    /// The letters' colour.
    Color color = Color::white();
    /// How the text block sits around its point.
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Where its point is from the object's position, in metres along the world's axes.
    Vector3 worldOffset;
    /// Its object's pose when the tick started, which the UI keeps to draw frames between ticks.
    TickPose tickStart;
    /// A drop shadow under the letters, so a label reads over bright and busy scenery alike
    /// (transparent for none).
    Color shadow{0.05f, 0.06f, 0.12f, 0.7f};
    /// A plate behind the text block, for a label that must read over any scenery (transparent
    /// for none).
    Color backing{0.0f, 0.0f, 0.0f, 0.0f};
    /// Moved up out of the way of nearer labels, and in the way of farther ones; a short-lived
    /// label meant to rise over others (a pop-up) turns it off.
    bool spread = true;
    /// Gives way instead of spreading (a character's counter): where it would cover more than a
    /// tenth of a spreading label that does not give way it steps up past it (twice at most), and
    /// where it still would, or would cover a nearer giving-way label that is shown, it is left
    /// out at once; it fades back in once clear. Counters piled together show as one.
    bool yield = false;
    ///@{
    /// How much of a giving-way label shows (kept by the UI as it fades back in), and when (the
    /// engine's unscaled time) it was last drawn.
    mutable float yieldShown = 1.0f;
    mutable double yieldTime = -1.0;
    ///@}

    /// Shows another text.
    void SetText(std::string t) { text = std::move(t); }
    /// The label's point in world space.
    [[nodiscard]] Vector3 anchorPosition() const;

    /// The glyphs at a pixel size of 1 around the point (0, 0), and their bounds: the layout scales
    /// with the size, so it is kept until the text or its alignment changes.
    [[nodiscard]] const std::vector<UiGlyph>& LaidOutUnit(Rect& bounds) const;

    void Reflect(FieldVisitor& v) override {
        v("text", text);
        v("fontSize", fontSize);
        v("constantScreenSize", constantScreenSize);
        v("color", color);
        v("alignment", alignment);
        v("worldOffset", worldOffset);
        v("shadow", shadow);
        v("backing", backing);
        v("spread", spread);
        v("yield", yield);
    }
    void OnEnable() override;
    void OnDisable() override;

  private:
    mutable std::vector<UiGlyph> _glyphs;
    mutable Rect _bounds;
    mutable std::string _laidText;
    mutable TextAnchor _laidAlignment = TextAnchor::MiddleCenter;
    mutable bool _laid = false;
};

}  // namespace Pelk
