#pragma once

#include <memory>
#include <unordered_map>

#include "platform/fwd.h"
#include "platform/render/TextureAtlas.h"

namespace Pelk {

/// Text glyphs as signed distance fields, rasterised once from the game's TrueType font into the
/// texture atlas, so one glyph serves every size and a scaled or tweened text stays sharp.
class GlyphAtlas {
  public:
    /// The pixel size glyphs are rasterised at.
    static constexpr float kBaseSize = 48.0f;

    /// A character's bitmap in the atlas and where it sits.
    struct Glyph {
        /// Where the bitmap is in the atlas.
        TextureAtlas::Region region;
        ///@{
        /// The bitmap's box relative to the pen on the baseline at kBaseSize, y up: left, top,
        /// width and height in pixels. An empty box (a space) draws nothing.
        float left = 0.0f;
        float top = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        ///@}
    };

    /// Packs the glyphs of `font` into `atlas` as they are first asked for; both outlive it.
    GlyphAtlas(TextureAtlas& atlas, const FontMetrics& font);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// The glyph of a code point (the font's missing-glyph box when it has none); nullptr when
    /// the font could not be read or the atlas has no room.
    const Glyph* Find(char32_t codepoint);

  private:
    struct Font;
    TextureAtlas& _atlas;
    std::unique_ptr<Font> _font;
    std::unordered_map<char32_t, Glyph> _glyphs;
    int _generation = 0;
};

}  // namespace Pelk
