#pragma once

#include <string>
#include <vector>

#include "platform/ui/Rect.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiGraphic.h"

namespace Pelk {

/// A text on the UI canvas, in UTF-8, drawn with the game's TrueType font. Lines break at '\n'
/// and, when `wrap` is set, between words that would pass the rectangle's width; text taller than
/// the rectangle overflows it. Texts do not catch presses unless `raycastTarget` is set.
class UiText : public UiGraphic {
    PELK_COMPONENT(UiText)
  public:
    /// The text shown, in UTF-8.
    std::string text;
    /// The height of a line's letters in canvas units, from the lowest descender to the highest
    /// ascender.
    float fontSize = 36.0f;
    /// Where the text block sits in the rectangle.
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Breaks lines between words that would pass the rectangle's width.
    bool wrap = true;
    /// Line distance as a multiple of the font's own.
    float lineSpacing = 1.0f;

    UiText() { raycastTarget = false; }

    /// Shows another text (laid out again at the next frame).
    void SetText(std::string t) { text = std::move(t); }
    /// The width the text needs on one line (its widest line), in canvas units.
    [[nodiscard]] float preferredWidth() const;

    /// The glyphs laid out in a box of its own units; kept until the text, the box or the settings
    /// change, so a still text costs nothing per frame.
    [[nodiscard]] const std::vector<UiGlyph>& LaidOut(const Rect& box) const;

    void Reflect(FieldVisitor& v) override {
        UiGraphic::Reflect(v);
        v("text", text);
        v("fontSize", fontSize);
        v("alignment", alignment);
        v("wrap", wrap);
        v("lineSpacing", lineSpacing);
    }

  private:
    mutable std::vector<UiGlyph> _glyphs;
    mutable std::string _laidText;
    mutable Rect _laidBox;
    mutable float _laidSize = -1.0f;
    mutable float _laidSpacing = 0.0f;
    mutable TextAnchor _laidAlignment = TextAnchor::MiddleCenter;
    mutable bool _laidWrap = false;
};

}  // namespace Pelk
