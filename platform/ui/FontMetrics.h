#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Pelk {

/// Widths and heights of the game's TrueType font, for laying texts out. The renderer draws
/// glyphs from the same font file (`path()`, `data()`), scaled with ScaleForPixelSize, at the pen
/// positions the layout gives: a glyph's bitmap box from the rasteriser is relative to that pen
/// position on the baseline (y up here, so flip the rasteriser's y).
///
/// A "pixel size" is the height from the lowest descender to the highest ascender.
class FontMetrics {
  public:
    /// The game's font: DejaVu Sans Bold from the system fonts (fonts-dejavu-core), or DejaVu Sans.
    /// Without either, metrics are approximated (every glyph half a size wide) so layout still works.
    static const FontMetrics& Default();

    /// Metrics of a font file's bytes; empty or unreadable bytes give the approximate metrics.
    FontMetrics(std::vector<std::uint8_t> data, std::string path);
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    /// Whether a real font file is behind these metrics.
    [[nodiscard]] bool loaded() const;
    /// The font file's path below assets/ (empty for the built-in metrics).
    [[nodiscard]] const std::string& path() const { return _path; }
    /// The font file's bytes, for the rasteriser (empty when none is loaded).
    [[nodiscard]] const std::vector<std::uint8_t>& data() const { return _data; }

    /// Pixels per font unit at a pixel size (what the rasteriser's "scale for pixel height" gives).
    [[nodiscard]] float ScaleForPixelSize(float pixelSize) const;
    /// Baseline to the top of the highest glyph, at a pixel size.
    [[nodiscard]] float Ascent(float pixelSize) const;
    /// Baseline to the bottom of the lowest glyph: negative.
    [[nodiscard]] float Descent(float pixelSize) const;
    /// Baseline to baseline.
    [[nodiscard]] float LineHeight(float pixelSize) const;
    /// How far the pen moves after a code point.
    [[nodiscard]] float Advance(char32_t cp, float pixelSize) const;
    /// The kerning adjustment between two code points (usually 0 or negative).
    [[nodiscard]] float Kerning(char32_t a, char32_t b, float pixelSize) const;
    /// The width of one line of UTF-8 text (no line breaks are looked at).
    [[nodiscard]] float MeasureLine(std::string_view utf8, float pixelSize) const;
    /// The width of the widest of the text's '\n'-separated lines.
    [[nodiscard]] float MeasureWidth(std::string_view utf8, float pixelSize) const;

    /// Decodes the code point at `i` and moves `i` past it; malformed bytes read as U+FFFD.
    static char32_t NextCodepoint(std::string_view s, std::size_t& i);

  private:
    struct Impl;
    std::vector<std::uint8_t> _data;
    std::string _path;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Pelk
