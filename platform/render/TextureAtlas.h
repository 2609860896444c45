#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/fwd.h"
#include "platform/math/Vector2.h"

namespace Pelk {

/// Packs small pictures and text glyphs into a few large pages, so that the UI, sprites,
/// particles and line bands draw from one texture in a handful of draw calls. Pages are Sprites
/// themselves: the GPU side uploads them like any picture when their version changes.
class TextureAtlas {
  public:
    /// Where a picture sits: the page and its texture coordinates. `uvMin` is the picture's
    /// bottom-left corner as a texture coordinate (t measured from the page's first row).
    struct Region {
        /// The page picture it is on, owned by the atlas.
        const Sprite* page = nullptr;
        ///@{
        /// Its bottom-left and top-right corners as texture coordinates on the page.
        Vector2 uvMin;
        Vector2 uvMax;
        ///@}
        /// A picture coordinate (0 to 1, v up from the picture's bottom row) on the page.
        [[nodiscard]] Vector2 Map(Vector2 uv) const {
            return {uvMin.x + (uvMax.x - uvMin.x) * uv.x, uvMin.y + (uvMax.y - uvMin.y) * uv.y};
        }
    };

    /// An atlas of square pages `pageSize` pixels wide, at most `maxPages` of them.
    explicit TextureAtlas(int pageSize = 2048, int maxPages = 4);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    /// The region of a picture, packed at its first use (again after its pixels change); nullptr
    /// page when it is too large for a page (draw it from its own texture).
    Region Picture(const Sprite& sprite);
    /// A small white square: untextured drawing samples its centre.
    Region White();
    /// Reserves room for `w` × `h` pixels and copies RGBA pixels (rows from the top) into it;
    /// nullopt when no page has room.
    std::optional<Region> Add(int w, int h, const std::uint8_t* rgba, int padding);

    /// Drops everything once the pages have filled up, so the next frame packs afresh. Call
    /// between frames only: regions handed out before are invalid afterwards.
    /// Returns true when it did.
    bool ResetIfFull();
    /// The pages made so far, owned by the atlas.
    [[nodiscard]] const std::vector<std::unique_ptr<Sprite>>& pages() const { return _pages; }
    /// The width and height of a page, in pixels.
    [[nodiscard]] int pageSize() const { return _size; }
    /// Counts resets, so glyph caches built on the atlas know to drop their entries.
    [[nodiscard]] int generation() const { return _generation; }
    /// Counts what has been packed (pictures and glyphs at their first use), resets included: a
    /// frame that packs something new is filling the atlas, not drawing in a steady state.
    [[nodiscard]] long packed() const { return _packed; }

  private:
    struct Shelf {
        int y;
        int height;
        int x;
    };
    struct Page {
        std::vector<Shelf> shelves;
        int nextY = 0;
    };
    std::optional<std::pair<int, std::pair<int, int>>> Allocate(int w, int h);

    int _size;
    int _maxPages;
    int _generation = 0;
    long _packed = 0;
    bool _full = false;
    std::vector<std::unique_ptr<Sprite>> _pages;
    std::vector<Page> _packing;
    std::map<std::pair<std::uint64_t, std::uint32_t>, Region> _pictures;
    std::optional<Region> _white;
};

}  // namespace Pelk
