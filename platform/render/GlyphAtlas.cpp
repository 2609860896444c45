/*
 * Rasterises code points into signed distance fields with stb_truetype and hands them to the
 * texture atlas, remembering each result so a glyph is rasterised once per atlas generation. The
 * constructor prepares the font and its scale; Find then compares generations, looks in its cache,
 * and rasterises only on a miss. A font that fails to initialise leaves `ok` false, and Find
 * returns nullptr.
 */
#include "platform/render/GlyphAtlas.h"

#include <vector>

#include "platform/ui/FontMetrics.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Pelk {

namespace {
// Distance field: `kPadding` pixels of falloff around each glyph, the outline at value 128.
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
// Field values change by 128 / 5 = 25.6 per pixel, so they fall from 128 on the outline to 0 five
// pixels outside it.
constexpr float kDistanceScale = 128.0f / kPadding;
}  // namespace

struct GlyphAtlas::Font {
    stbtt_fontinfo info{};
    bool ok = false;
    float scale = 0.0f;
};

GlyphAtlas::GlyphAtlas(TextureAtlas& atlas, const FontMetrics& font)
    : _atlas(atlas), _font(std::make_unique<Font>()) {
    const auto& data = font.data();
    if (!font.loaded() || data.empty()) return;
    int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    // stb_truetype keeps a pointer into these bytes, not a copy, so they must outlive this object.
    if (offset < 0 || !stbtt_InitFont(&_font->info, data.data(), offset)) return;
    _font->ok = true;
    _font->scale = stbtt_ScaleForPixelHeight(&_font->info, kBaseSize);
}

GlyphAtlas::~GlyphAtlas() = default;

const GlyphAtlas::Glyph* GlyphAtlas::Find(char32_t cp) {
    if (_generation != _atlas.generation()) {
        _glyphs.clear();
        _generation = _atlas.generation();
    }
    if (auto it = _glyphs.find(cp); it != _glyphs.end())
        return it->second.region.page || it->second.width == 0 ? &it->second : nullptr;
    if (!_font->ok) return nullptr;
    Glyph g;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetCodepointSDF(&_font->info, _font->scale, static_cast<int>(cp), kPadding,
                                               kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
        for (int i = 0; i < w * h; ++i) {
            rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
            rgba[i * 4 + 3] = sdf[i];
        }
        if (auto region = _atlas.Add(w, h, rgba.data(), 1)) {
            g.region = *region;
            g.left = static_cast<float>(xoff);
            // The rasteriser's y runs down from the baseline.
            g.top = static_cast<float>(-yoff);
            g.width = static_cast<float>(w);
            g.height = static_cast<float>(h);
        }
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    // Element addresses survive a rehash, so the returned pointer holds until a generation change
    // clears the map.
    auto& stored = _glyphs[cp] = g;
    return stored.region.page || stored.width == 0 ? &stored : nullptr;
}

}  // namespace Pelk
