/*
 * Measures a UI text and lays out its glyphs, running the layout again only when an input differs
 * from the copy remembered beside the cached glyphs.
 */
#include "platform/ui/UiText.h"

#include "platform/ui/FontMetrics.h"
#include "platform/ui/TextLayout.h"

namespace Pelk {

float UiText::preferredWidth() const {
    return FontMetrics::Default().MeasureWidth(text, fontSize);
}

const std::vector<UiGlyph>& UiText::LaidOut(const Rect& box) const {
    // The remembered size starts at -1, so a first call lays out even an empty text.
    if (_laidSize != fontSize || _laidText != text || !(_laidBox == box) || _laidAlignment != alignment ||
        _laidWrap != wrap || _laidSpacing != lineSpacing) {
        _glyphs.clear();
        TextLayout::Layout(FontMetrics::Default(), text, box, {fontSize, alignment, wrap, lineSpacing},
                           _glyphs);
        _laidText = text;
        _laidBox = box;
        _laidSize = fontSize;
        _laidAlignment = alignment;
        _laidWrap = wrap;
        _laidSpacing = lineSpacing;
    }
    return _glyphs;
}

}  // namespace Pelk
