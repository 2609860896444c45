#pragma once

#include <string_view>
#include <vector>

#include "platform/fwd.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UiDrawList.h"

namespace Pelk {

/// Breaks a UTF-8 text into lines and places each glyph's pen position, in the box's units.
struct TextLayout {
    struct Options {
        /// Pixel size of the font in the box's units.
        float size = 36.0f;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        /// Break lines between words that would pass the box's width.
        bool wrap = true;
        float lineSpacing = 1.0f;
    };
    struct Result {
        int lines = 0;
        /// The bounds of the laid-out lines (their advance widths and the font's line height).
        Rect bounds;
    };
    /// Appends the glyphs of `text` laid out in `box` (y up) to `out`; spaces and line breaks give
    /// no glyph. An empty box places the block around the box's corner point by the alignment.
    static Result Layout(const FontMetrics& font, std::string_view text, const Rect& box,
                         const Options& options, std::vector<UiGlyph>& out);
};

}  // namespace Pelk
