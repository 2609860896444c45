/*
 * Packs pictures into square pages by shelves: horizontal strips, each filled from left to right.
 * Picture and White remember where their pixels went, and both place them through Add, which asks
 * Allocate for room and copies the pixels in. Single regions are never freed. When Add finds no
 * room it sets _full, and the next ResetIfFull empties all the packing at once.
 */
#include "platform/render/TextureAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/Sprite.h"

namespace Pelk {

namespace {
// Pictures larger than this on either side keep their own texture.
constexpr int kLargest = 512;
}  // namespace

TextureAtlas::TextureAtlas(int pageSize, int maxPages) : _size(pageSize), _maxPages(maxPages) {}
// Defaulted here, where Sprite is a complete type, because _pages owns its sprites through
// unique_ptr.
TextureAtlas::~TextureAtlas() = default;

// Returns the page index and the top-left pixel of the reserved rectangle. Pages are tried from
// the first on, and a new one is made only when none of them has room. A new page always fits the
// request, as larger sizes are refused at the start, so the loop ends.
std::optional<std::pair<int, std::pair<int, int>>> TextureAtlas::Allocate(int w, int h) {
    if (w > _size || h > _size) return std::nullopt;
    for (std::size_t p = 0;; ++p) {
        if (p == _pages.size()) {
            if (static_cast<int>(_pages.size()) >= _maxPages) return std::nullopt;
            auto page = std::make_unique<Sprite>();
            page->name = "atlas " + std::to_string(p);
            page->path = page->name;
            page->width = page->height = _size;
            page->pixels.assign(static_cast<std::size_t>(_size) * _size * 4, 0);
            _pages.push_back(std::move(page));
            _packing.emplace_back();
        }
        Page& pk = _packing[p];
        // The lowest shelf that is tall enough (but not much taller) and has room.
        Shelf* best = nullptr;
        // The height limit keeps small pictures from wasting tall shelves: for h = 20, shelves of
        // 20 to 34 pixels qualify.
        for (Shelf& s : pk.shelves)
            if (s.height >= h && s.height <= h + h / 2 + 4 && s.x + w <= _size &&
                (!best || s.height < best->height))
                best = &s;
        if (!best && pk.nextY + h <= _size) {
            pk.shelves.push_back({pk.nextY, h, 0});
            pk.nextY += h;
            best = &pk.shelves.back();
        }
        if (best) {
            int x = best->x;
            best->x += w;
            return std::make_pair(static_cast<int>(p), std::make_pair(x, best->y));
        }
    }
}

std::optional<TextureAtlas::Region> TextureAtlas::Add(int w, int h, const std::uint8_t* rgba, int pad) {
    auto at = Allocate(w + pad * 2, h + pad * 2);
    if (!at) {
        _full = true;
        return std::nullopt;
    }
    Sprite& page = *_pages[at->first];
    int x0 = at->second.first, y0 = at->second.second;
    // Copy with the edge pixels repeated into the padding, so filtering never reads a neighbour.
    for (int y = -pad; y < h + pad; ++y) {
        int sy = std::clamp(y, 0, h - 1);
        for (int x = -pad; x < w + pad; ++x) {
            int sx = std::clamp(x, 0, w - 1);
            std::memcpy(&page.pixels[(static_cast<std::size_t>(y0 + pad + y) * _size + (x0 + pad + x)) * 4],
                        &rgba[(static_cast<std::size_t>(sy) * w + sx) * 4], 4);
        }
    }
    page.MarkChanged();
    ++_packed;
    // A 4 × 4 picture with padding 1 placed at (0, 0) fills 6 × 6 pixels, and its region spans
    // pixels 1 to 5: on a 2048 page uvMin is (1, 5) / 2048 and uvMax (5, 1) / 2048.
    float s = static_cast<float>(_size);
    Region r;
    r.page = &page;
    // Rows run from the top of the picture; its bottom row is the larger t.
    r.uvMin = {static_cast<float>(x0 + pad) / s, static_cast<float>(y0 + pad + h) / s};
    r.uvMax = {static_cast<float>(x0 + pad + w) / s, static_cast<float>(y0 + pad) / s};
    return r;
}

TextureAtlas::Region TextureAtlas::Picture(const Sprite& sprite) {
    // The version is part of the key, so a changed picture is packed anew; its old place stays
    // taken until the next reset.
    auto key = std::make_pair(sprite.id(), sprite.version());
    if (auto it = _pictures.find(key); it != _pictures.end()) return it->second;
    Region r;
    if (sprite.width > 0 && sprite.height > 0 && sprite.width <= kLargest && sprite.height <= kLargest &&
        sprite.Pixels().size() >= static_cast<std::size_t>(sprite.width) * sprite.height * 4) {
        if (auto added = Add(sprite.width, sprite.height, sprite.Pixels().data(), 2)) r = *added;
    }
    // Failures are not remembered, so a picture that found no room is tried again at its next use.
    if (r.page) _pictures[key] = r;
    return r;
}

TextureAtlas::Region TextureAtlas::White() {
    if (!_white) {
        std::vector<std::uint8_t> px(4 * 4 * 4, 255);
        _white = Add(4, 4, px.data(), 1);
        if (!_white) return {};
        // Sample the middle only.
        Vector2 c = (_white->uvMin + _white->uvMax) * 0.5f;
        _white->uvMin = _white->uvMax = c;
    }
    return *_white;
}

bool TextureAtlas::ResetIfFull() {
    if (!_full) return false;
    _full = false;
    ++_generation;
    _pictures.clear();
    _white.reset();
    // The pages and their old pixels stay; only the shelves are forgotten, so new pictures
    // overwrite the old ones.
    for (auto& p : _packing) p = Page{};
    for (auto& page : _pages) page->MarkChanged();
    return true;
}

}  // namespace Pelk
