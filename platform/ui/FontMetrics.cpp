/*
 * Measures text with stb_truetype, or with fixed proportions of the pixel size when no usable font
 * was given. The constructor parses the bytes and reads the vertical metrics and ASCII advances;
 * other advances and the kerning pairs are looked up on demand and partly cached in Impl. Lookups
 * stay in font units, and the public methods turn them into pixels through ScaleForPixelSize.
 * MeasureWidth splits text into lines, MeasureLine decodes each with NextCodepoint and sums
 * advances and kerning. The caches change behind const methods, hence the atomics and the mutex.
 */
#include "platform/ui/FontMetrics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

// The rasteriser's functions stay private to this file: the renderer builds its own copy.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"

namespace Pelk {

struct FontMetrics::Impl {
    bool loaded = false;
    // Points into the font bytes it was initialised with, so _data must stay unchanged for as long
    // as this is used.
    stbtt_fontinfo info{};
    float unitsHeight = 1.0f;  // ascent - descent in font units
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    // Advances in font units: the printable ASCII range up front, the rest looked up once.
    std::array<int, 128> asciiAdvance{};
    // Guarded by otherMutex, because a const lookup may insert.
    mutable std::unordered_map<char32_t, int> otherAdvance;
    mutable std::mutex otherMutex;
    // Kerning between printable ASCII pairs, in font units, looked up once each (the font's
    // tables are slow to search); kNotLooked marks a pair not looked up yet.
    static constexpr int kNotLooked = INT32_MIN;
    mutable std::array<std::atomic<int>, 128 * 128> asciiKern;

    Impl() {
        for (auto& k : asciiKern) k.store(kNotLooked, std::memory_order_relaxed);
    }

    // Two threads may look the same pair up at once; both store the same value, so relaxed atomics
    // are enough and no lock is taken. Pairs with a code point from 128 up go to the font's tables
    // on each call.
    int KernUnits(char32_t a, char32_t b) const {
        if (a < 128 && b < 128) {
            auto& slot = asciiKern[a * 128 + b];
            int k = slot.load(std::memory_order_relaxed);
            if (k == kNotLooked) {
                k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b));
                slot.store(k, std::memory_order_relaxed);
            }
            return k;
        }
        return stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b));
    }

    int AdvanceUnits(char32_t cp) const {
        if (!loaded) return 0;
        if (cp < 128) return asciiAdvance[cp];
        // Held across both the search and the insertion, so no thread reads the map while another
        // changes it.
        std::lock_guard lock(otherMutex);
        auto it = otherAdvance.find(cp);
        if (it != otherAdvance.end()) return it->second;
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
        otherAdvance.emplace(cp, adv);
        return adv;
    }
};

namespace {

// Returns an empty vector for a file that can't be opened, which Default() takes as the cue to try
// the next path.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Without a font file every glyph is half a pixel size wide, ascent 0.8 and descent 0.2 of it.
constexpr float kApproxAdvance = 0.5f;
constexpr float kApproxAscent = 0.8f;

}  // namespace

const FontMetrics& FontMetrics::Default() {
    // Initialised on the first call only, and once even when several threads arrive together. Each
    // return builds the object straight into the static, which matters because FontMetrics can't
    // be copied.
    static const FontMetrics font = [] {
        for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
            auto bytes = ReadFile(path);
            if (!bytes.empty()) return FontMetrics(std::move(bytes), path);
        }
        return FontMetrics({}, "");
    }();
    return font;
}

FontMetrics::FontMetrics(std::vector<std::uint8_t> data, std::string path)
    : _data(std::move(data)), _path(std::move(path)), _impl(std::make_unique<Impl>()) {
    // Both early returns leave `loaded` false, and the measuring methods then use the
    // approximations.
    if (_data.empty()) return;
    int offset = stbtt_GetFontOffsetForIndex(_data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&_impl->info, _data.data(), offset)) return;
    _impl->loaded = true;
    stbtt_GetFontVMetrics(&_impl->info, &_impl->ascent, &_impl->descent, &_impl->lineGap);
    // At least 1, because ScaleForPixelSize divides by it. Descent is normally negative, so
    // subtracting it adds the part below the baseline.
    _impl->unitsHeight = static_cast<float>(std::max(1, _impl->ascent - _impl->descent));
    for (int c = 0; c < 128; ++c) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&_impl->info, c, &adv, &lsb);
        _impl->asciiAdvance[static_cast<std::size_t>(c)] = adv;
    }
}

FontMetrics::~FontMetrics() = default;

bool FontMetrics::loaded() const {
    return _impl->loaded;
}

float FontMetrics::ScaleForPixelSize(float pixelSize) const {
    // The same as the rasteriser's stbtt_ScaleForPixelHeight.
    return pixelSize / _impl->unitsHeight;
}

float FontMetrics::Ascent(float pixelSize) const {
    if (!_impl->loaded) return pixelSize * kApproxAscent;
    return static_cast<float>(_impl->ascent) * ScaleForPixelSize(pixelSize);
}

float FontMetrics::Descent(float pixelSize) const {
    // Descent takes the share that ascent leaves, so the two span the pixel size: at 10 pixels, 8
    // above the baseline and 2 below it.
    if (!_impl->loaded) return -pixelSize * (1.0f - kApproxAscent);
    return static_cast<float>(_impl->descent) * ScaleForPixelSize(pixelSize);
}

float FontMetrics::LineHeight(float pixelSize) const {
    if (!_impl->loaded) return pixelSize;
    return static_cast<float>(_impl->ascent - _impl->descent + _impl->lineGap) * ScaleForPixelSize(pixelSize);
}

float FontMetrics::Advance(char32_t cp, float pixelSize) const {
    if (!_impl->loaded) return pixelSize * kApproxAdvance;
    return static_cast<float>(_impl->AdvanceUnits(cp)) * ScaleForPixelSize(pixelSize);
}

float FontMetrics::Kerning(char32_t a, char32_t b, float pixelSize) const {
    // A zero offset means the font lacks that table; with neither kern nor GPOS there is nothing
    // to look up.
    if (!_impl->loaded || (!_impl->info.kern && !_impl->info.gpos)) return 0.0f;
    return static_cast<float>(_impl->KernUnits(a, b)) * ScaleForPixelSize(pixelSize);
}

float FontMetrics::MeasureLine(std::string_view utf8, float pixelSize) const {
    float width = 0.0f;
    char32_t previous = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodepoint(utf8, i);
        // Zero stands for "no glyph before this one", so the first glyph gets no kerning. Without
        // a font, three glyphs at size 20 measure 3 * 10 = 30.
        if (previous) width += Kerning(previous, cp, pixelSize);
        width += Advance(cp, pixelSize);
        previous = cp;
    }
    return width;
}

float FontMetrics::MeasureWidth(std::string_view utf8, float pixelSize) const {
    float widest = 0.0f;
    std::size_t start = 0;
    // The `<=` lets an empty last line through, and start = end + 1 ends the loop after it. For
    // "ab\ncde" the lines are 0 to 2 and 3 to 6, then start becomes 7, past the size of 6.
    while (start <= utf8.size()) {
        std::size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        widest = std::max(widest, MeasureLine(utf8.substr(start, end - start), pixelSize));
        start = end + 1;
    }
    return widest;
}

// Needs `i` below the text's size, since the lead byte is read unchecked. Every path moves `i` on
// by at least one byte, so a caller's loop ends on malformed text too. The bytes C3 A9 give 3 from
// the lead, then (3 << 6) | 0x29 = 0xE9.
char32_t FontMetrics::NextCodepoint(std::string_view s, std::size_t& i) {
    constexpr char32_t kReplacement = 0xFFFD;
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs this sequence length; anything lower is an overlong form
    // and is refused below.
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        least = 0x10000;
    } else {
        // A stray continuation byte or an impossible lead costs one byte, so decoding picks up
        // again right after it.
        ++i;
        return kReplacement;
    }
    std::size_t k = i + 1;
    for (int n = 0; n < extra; ++n, ++k) {
        // A truncated or broken sequence gives one replacement and resumes at the offending byte.
        if (k >= s.size() || (byte(k) & 0xC0) != 0x80) {
            i = k;
            return kReplacement;
        }
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    i = k;
    // The sequence was well formed, so `i` is already past all of it; overlong forms, surrogates
    // and values beyond Unicode's range become a single replacement.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

}  // namespace Pelk
