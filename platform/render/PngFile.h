#pragma once

#include <cstdint>
#include <string>

namespace Pelk {

/// Writes RGBA rows (top row first) as a PNG file. The picture goes to a temporary file beside
/// `path` that replaces `path` only once every byte is written, synced and closed, so a full disk
/// or a refused write never leaves a half file or an old one passed off as new. Returns the
/// reason when the file was not written, an empty text when it was.
[[nodiscard]] std::string WritePngFile(const std::string& path, int width, int height,
                                       const std::uint8_t* rgba);

}  // namespace Pelk
