#pragma once

// The platform's WAV reader and rate converter, behind one call: SDL's in audio/sdl/. AudioClip
// checks a file's stated sizes before it asks, and keeps what comes back.

#include <cstdint>
#include <string>
#include <vector>

namespace Pelk {

/// A sound's samples as the mixer keeps them: 32-bit floats at AudioClip::kSampleRate, interleaved.
struct DecodedSound {
    int channels = 1;
    std::vector<float> samples;
};

/// Decodes a whole WAV file into mono or stereo at the mixer's rate; throws AssetError naming `path`.
DecodedSound DecodeWav(const std::vector<std::uint8_t>& bytes, const std::string& path);

}  // namespace Pelk
