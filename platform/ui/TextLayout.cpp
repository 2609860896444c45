/*
 * Turns UTF-8 text into glyph pen positions in three passes. The first decodes the text into one
 * flat list of characters with their advances and kerning, noting where each paragraph ends. The
 * second cuts the paragraphs into lines, held as index ranges into that list. The last uses the
 * number of lines to find the block's top, then walks each range and appends its glyphs.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/ui/FontMetrics.h"

namespace Pelk {

namespace {

struct Char {
    char32_t cp;
    float advance;
    float kernBefore;  // with the previous character of the paragraph
};

// A half-open range of indices into the character list. The range may still hold trailing spaces
// that `width` leaves out.
struct Line {
    std::size_t begin;
    std::size_t end;
    float width;
};

bool IsSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t';
}

// Skips the first character's kerning, since nothing precedes it on its line.
float Span(const std::vector<Char>& chars, std::size_t begin, std::size_t end) {
    float w = 0.0f;
    for (std::size_t k = begin; k < end; ++k)
        w += chars[k].advance + (k > begin ? chars[k].kernBefore : 0.0f);
    return w;
}

// The width a line shows: trailing spaces do not count towards alignment.
float VisibleWidth(const std::vector<Char>& chars, std::size_t begin, std::size_t end) {
    while (end > begin && IsSpace(chars[end - 1].cp)) --end;
    return Span(chars, begin, end);
}

}  // namespace

TextLayout::Result TextLayout::Layout(const FontMetrics& font, std::string_view text, const Rect& box,
                                      const Options& options, std::vector<UiGlyph>& out) {
    Result result;
    const float size = options.size;
    // The negated test also catches a NaN size. Nothing is appended and `lines` stays 0.
    if (text.empty() || !(size > 0.0f)) {
        result.bounds = Rect(box.x, box.y, 0.0f, 0.0f);
        return result;
    }

    // Working lists kept between calls for their storage: a text laid out again (a counter that
    // changed) asks the heap for nothing once they have grown to fit.
    struct Scratch {
        std::vector<Char> chars;  // every paragraph's, one after another
        std::vector<std::size_t> paragraphEnds;
        std::vector<Line> lines;
    };
    thread_local Scratch scratch;
    std::vector<Char>& chars = scratch.chars;
    std::vector<std::size_t>& paragraphEnds = scratch.paragraphEnds;
    std::vector<Line>& lines = scratch.lines;
    chars.clear();
    paragraphEnds.clear();
    lines.clear();
    {
        char32_t previous = 0;
        for (std::size_t i = 0; i < text.size();) {
            char32_t cp = FontMetrics::NextCodepoint(text, i);
            // Dropped before it can count as a character, so "\r\n" makes a single break.
            if (cp == U'\r') continue;
            if (cp == U'\n') {
                paragraphEnds.push_back(chars.size());
                previous = 0;
                continue;
            }
            if (cp == U'\t') cp = U' ';
            float kern = previous ? font.Kerning(previous, cp, size) : 0.0f;
            chars.push_back({cp, font.Advance(cp, size), kern});
            previous = cp;
        }
        // Closes the last paragraph even when it is empty: "a\n" gives two lines, and
        // `lines.size() - 1` below cannot wrap around.
        paragraphEnds.push_back(chars.size());
    }

    const bool wrap = options.wrap && box.width > 0.0f;
    for (std::size_t p = 0, first = 0; p < paragraphEnds.size(); first = paragraphEnds[p++]) {
        const std::size_t last = paragraphEnds[p];
        std::size_t start = first;
        float width = 0.0f;
        std::size_t lastSpace = SIZE_MAX;
        for (std::size_t i = first; i < last; ++i) {
            float step = chars[i].advance + (i > start ? chars[i].kernBefore : 0.0f);
            // `i > start` gives every wrapped line at least one character, however narrow the box.
            // Spaces never force a break; they hang past the edge.
            if (wrap && i > start && !IsSpace(chars[i].cp) && width + step > box.width) {
                std::size_t end = i, next = i;
                // With advances of 10, no kerning and a box 50 wide, "aaa bbb" overflows at the
                // second b: the line ends at the space, which is dropped, and the next starts at
                // the first b with width 10. A word with no space before it on the line is split
                // at `i`.
                if (lastSpace != SIZE_MAX && lastSpace >= start) {
                    end = lastSpace;
                    next = lastSpace + 1;
                }
                lines.push_back({start, end, VisibleWidth(chars, start, end)});
                start = next;
                lastSpace = SIZE_MAX;
                width = Span(chars, start, i);
                step = chars[i].advance + (i > start ? chars[i].kernBefore : 0.0f);
            }
            if (IsSpace(chars[i].cp)) lastSpace = i;
            width += step;
        }
        lines.push_back({start, last, VisibleWidth(chars, start, last)});
    }

    const float ascent = font.Ascent(size);
    const float descent = font.Descent(size);
    const float lineStep = font.LineHeight(size) * options.lineSpacing;
    const float blockHeight = static_cast<float>(lines.size() - 1) * lineStep + (ascent - descent);
    const float h = HorizontalFraction(options.alignment);
    const float v = VerticalFraction(options.alignment);
    // For a box from 0 to 100 and a block 40 high, middle alignment gives 50 + 20 = 70, so the
    // block spans 30 to 70.
    const float top = box.y + v * box.height + (1.0f - v) * blockHeight;

    float left = box.x + box.width, right = box.x;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        // A line wider than the box overhangs it by the alignment: centred, equally on both sides.
        float x = box.x + h * (box.width - line.width);
        float baseline = top - ascent - static_cast<float>(n) * lineStep;
        left = std::min(left, x);
        right = std::max(right, x + line.width);
        float pen = x;
        for (std::size_t k = line.begin; k < line.end; ++k) {
            if (k > line.begin) pen += chars[k].kernBefore;
            // Spaces and control characters give no glyph, but the pen still moves past them.
            if (!IsSpace(chars[k].cp) && chars[k].cp >= 0x20) out.push_back({chars[k].cp, {pen, baseline}});
            pen += chars[k].advance;
        }
    }
    if (right < left) left = right = box.x + h * box.width;
    result.lines = static_cast<int>(lines.size());
    result.bounds = Rect(left, top - blockHeight, right - left, blockHeight);
    return result;
}

}  // namespace Pelk
