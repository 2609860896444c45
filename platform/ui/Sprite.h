#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Pelk {

/// A picture: RGBA pixels (8 bits a channel, straight alpha, rows from the top as PNG stores
/// them) shared by the UI images, sprite renderers and textures that show it. Loaded once per path
/// from a PNG under assets/; `border` comes from an optional "NAME.png.json" beside it
/// ({"border": [left, bottom, right, top]}) and marks the edges that sliced images keep unscaled.
/// A headless engine reads only a picture's size at load and decodes its pixels the first time
/// they are asked for (a screenshot); nothing else it does looks at them.
class Sprite {
  public:
    /// The file name without folder and extension ("button" for "pictures/button.png").
    std::string name;
    /// The path below assets/ it was loaded from, or the name it was registered under.
    std::string path;
    ///@{
    /// The picture's size in pixels.
    int width = 0;
    int height = 0;
    ///@}
    /// The pixels of a picture made in code or decoded at load; one whose decoding waits holds
    /// its own, so read them through Pixels().
    std::vector<std::uint8_t> pixels;
    /// Edges in pixels kept unscaled by sliced images: left, bottom, right, top.
    float border[4] = {0, 0, 0, 0};
    /// Pixels per world unit when a sprite renderer shows the picture in the scene.
    float pixelsPerUnit = 100.0f;

    Sprite();

    /// A number that no other sprite of this process has: renderers key their textures on it.
    [[nodiscard]] std::uint64_t id() const { return _id; }
    ///@{
    /// Goes up whenever the pixels change (MarkChanged), so a renderer re-uploads them.
    [[nodiscard]] std::uint32_t version() const { return _version; }
    void MarkChanged() { ++_version; }
    ///@}
    /// The pixels, decoded on the first call for a picture whose decoding waits; throws AssetError
    /// naming the file when its body turns out broken.
    [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const;
    /// Whether the pixels are in memory (made, decoded at load, or asked for already).
    [[nodiscard]] bool decoded() const;

    /// The sprite at a path below assets/ (through the current engine's asset store, once per
    /// path). Throws AssetError naming the file when it is missing or not a picture.
    static std::shared_ptr<Sprite> LoadAsset(const std::string& path);
    /// Decodes PNG (or any format the picture loader reads) bytes; throws AssetError naming `path`.
    static std::shared_ptr<Sprite> FromImageBytes(const std::vector<std::uint8_t>& bytes,
                                                  const std::string& path);
    /// Reads only the size from the bytes and keeps them for Pixels() to decode; throws AssetError
    /// naming `path` when even the header is not a picture's.
    static std::shared_ptr<Sprite> FromImageBytesLater(std::vector<std::uint8_t> bytes,
                                                       const std::string& path);
    /// A picture of one colour, made in code (for plain rectangles and tests).
    static std::shared_ptr<Sprite> Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                         std::uint8_t a = 255, std::string name = "solid");

  private:
    struct PendingImage {
        std::vector<std::uint8_t> bytes;
        std::string path;
        std::once_flag once;
        std::vector<std::uint8_t> pixels;
        std::atomic<bool> done = false;
    };
    std::uint64_t _id;
    std::uint32_t _version = 1;
    std::shared_ptr<PendingImage> _image;
};

}  // namespace Pelk
