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
    /// How a text is laid out.
    struct Options {
        /// Pixel size of the font in the box's units.
        float size = 36.0f;
        /// Where the block sits in the box.
        TextAnchor alignment = TextAnchor::MiddleCenter;
        /// Break lines between words that would pass the box's width.
        bool wrap = true;
        /// The distance between baselines as a multiple of the font's line height.
        float lineSpacing = 1.0f;
    };
    /// What a layout came to.
    struct Result {
        /// How many lines the text took.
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
