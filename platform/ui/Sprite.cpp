/*
 * Builds sprites from PNG bytes, from files in the asset store or from a single colour, with
 * pixels as four bytes each in RGBA order. FromImageBytes() decodes at once into `pixels`;
 * FromImageBytesLater() reads just the picture's size and keeps the encoded bytes in _image.
 * Pixels() hides the difference by decoding a waiting picture on first use, so readers should go
 * through it and not through `pixels`. LoadAsset() picks one of the two, then applies the optional
 * JSON sidecar. Unusable input is reported as an AssetError.
 */
#include "platform/ui/Sprite.h"

#include <atomic>
#include <cstring>

#include "platform/core/Assets.h"
#include "platform/core/EngineContext.h"
#include "platform/core/JsonText.h"
#include "platform/loop/Engine.h"

// The picture decoder stays private to this file: the renderer may build its own copy.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include "stb_image.h"

namespace Pelk {

namespace {

// Atomic, so sprites built on different threads get different ids. The temporary sprite that
// Pixels() decodes into uses up a number too, so ids can have gaps.
std::atomic<std::uint64_t> gNextSpriteId{1};

// Cuts at the last dot of the last path part: "ui/panel.big.png" gives "panel.big".
std::string StemOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// The sidecar's name is the full picture path plus ".json", as in "ui/panel.png.json". A missing
// file or key leaves the sprite's defaults, while a value of the wrong form throws and so fails
// the whole load.
void ReadSidecar(AssetStore& store, const std::string& path, Sprite& sprite) {
    std::string meta = path + ".json";
    if (!store.Exists(meta)) return;
    nlohmann::json j = ParseAssetJson(store.ReadText(meta), meta);
    if (j.contains("border")) {
        const auto& b = j["border"];
        if (!b.is_array() || b.size() != 4)
            throw AssetError(meta + ": /border: expected four numbers (left, bottom, right, top)");
        for (int i = 0; i < 4; ++i) {
            if (!b[i].is_number())
                throw AssetError(meta + ": /border/" + std::to_string(i) + ": expected a number");
            sprite.border[i] = b[i].get<float>();
        }
    }
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0.0f)
            throw AssetError(meta + ": /pixelsPerUnit: expected a positive number");
        sprite.pixelsPerUnit = j["pixelsPerUnit"].get<float>();
    }
}

}  // namespace

Sprite::Sprite() : _id(gNextSpriteId++) {}

std::shared_ptr<Sprite> Sprite::FromImageBytes(const std::vector<std::uint8_t>& bytes,
                                               const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The decoder takes the length as an int, so a longer file has to be refused before the cast.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) throw AssetError(path + ": file too large");
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels,
                                          STBI_rgb_alpha);
    if (!data) throw AssetError(path + ": not a readable PNG picture (" + stbi_failure_reason() + ")");
    auto sprite = std::make_shared<Sprite>();
    sprite->path = path;
    sprite->name = StemOf(path);
    sprite->width = w;
    sprite->height = h;
    // STBI_rgb_alpha makes the decoder deliver four channels whatever the file holds, hence the 4.
    // Widening before multiplying keeps large pictures from overflowing int.
    sprite->pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
    stbi_image_free(data);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromImageBytesLater(std::vector<std::uint8_t> bytes,
                                                    const std::string& path) {
    int w = 0, h = 0, channels = 0;
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) throw AssetError(path + ": file too large");
    // Looks only at the header, so a picture damaged further on passes here and throws from
    // Pixels() instead.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels))
        throw AssetError(path + ": not a readable PNG picture (" + stbi_failure_reason() + ")");
    auto sprite = std::make_shared<Sprite>();
    sprite->path = path;
    sprite->name = StemOf(path);
    sprite->width = w;
    sprite->height = h;
    sprite->_image = std::make_shared<PendingImage>();
    sprite->_image->bytes = std::move(bytes);
    sprite->_image->path = path;
    return sprite;
}

const std::vector<std::uint8_t>& Sprite::Pixels() const {
    if (!_image) return pixels;
    PendingImage& image = *_image;
    // A throw leaves the flag unset: the next call tries again and throws again.
    std::call_once(image.once, [&] {
        auto full = FromImageBytes(image.bytes, image.path);
        // The sprite has been reporting the header's size since it was loaded; other dimensions
        // would leave a buffer that doesn't fit width * height * 4.
        if (full->width != width || full->height != height)
            throw AssetError(image.path + ": not a readable PNG picture (its size changed while decoding)");
        image.pixels = std::move(full->pixels);
        image.bytes = {};
        image.done = true;
    });
    return image.pixels;
}

// True for sprites that never had to wait, and otherwise once Pixels() has succeeded. It doesn't
// start the decoding itself.
bool Sprite::decoded() const {
    return !_image || _image->done;
}

std::shared_ptr<Sprite> Sprite::LoadAsset(const std::string& path) {
    const EngineContext& context = EngineContext::Current();
    AssetStore& store = *context.assets;
    // Only a headless engine waits: a window shows every picture it loads, and a broken one is
    // then still reported by the load (a live reload keeps the old scene).
    const bool later = context.engine && context.engine->options().headless;
    return store.Cached<Sprite>(path, [&]() -> std::shared_ptr<Sprite> {
        if (!store.Exists(path)) throw AssetError(path + ": no such picture below the assets folder");
        auto sprite = later ? FromImageBytesLater(store.ReadBytes(path), path)
                            : FromImageBytes(store.ReadBytes(path), path);
        // Read at load time in both cases, so a faulty sidecar is reported here even when the
        // picture itself waits.
        ReadSidecar(store, path, *sprite);
        return sprite;
    });
}

std::shared_ptr<Sprite> Sprite::Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                      std::uint8_t a, std::string name) {
    auto sprite = std::make_shared<Sprite>();
    // Copied before the next line moves the string away; the given name serves as the path as
    // well.
    sprite->name = name;
    sprite->path = std::move(name);
    // Sizes below 1 become 1, so there is at least one pixel; 2 by 3 gives 24 bytes.
    sprite->width = w > 0 ? w : 1;
    sprite->height = h > 0 ? h : 1;
    sprite->pixels.resize(static_cast<std::size_t>(sprite->width) * static_cast<std::size_t>(sprite->height) *
                          4u);
    for (std::size_t i = 0; i < sprite->pixels.size(); i += 4) {
        sprite->pixels[i] = r;
        sprite->pixels[i + 1] = g;
        sprite->pixels[i + 2] = b;
        sprite->pixels[i + 3] = a;
    }
    return sprite;
}

}  // namespace Pelk
