/*
 * Decodes a WAV file held in memory with SDL and converts it to float samples at the mixer's rate.
 * The loaded bytes are copied to a work buffer, converted in place there and trimmed to whole
 * frames.
 */
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioClip.h"
#include "platform/audio/internal/WavDecoder.h"
#include "platform/core/Assets.h"

namespace Pelk {

DecodedSound DecodeWav(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw itself, on failure too, which leaves only buffer to free.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length))
        throw AssetError(path + ": not a readable WAV sound (" + SDL_GetError() + ")");

    DecodedSound sound;
    sound.channels = format.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS,
                                  static_cast<Uint8>(sound.channels), AudioClip::kSampleRate);
    if (built < 0) {
        SDL_FreeWAV(buffer);
        throw AssetError(path + ": a WAV format that cannot be converted (" + SDL_GetError() + ")");
    }
    // SDL converts in place and needs room for the largest step: 16-bit samples made into floats
    // already double in size.
    std::vector<Uint8> work(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    // The reader may leave no whole frame of a short data chunk, and then no buffer to copy from.
    if (length > 0) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    // When built is 0 the data already has the target format, and the loaded length stands.
    std::size_t converted = length;
    if (built > 0 && length > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) throw AssetError(path + ": converting the WAV sound failed");
        converted = static_cast<std::size_t>(cvt.len_cvt);
    }
    std::size_t count = converted / sizeof(float);
    // Drops a sample without its partner: 7 stereo samples become 6.
    count -= count % static_cast<std::size_t>(sound.channels);
    sound.samples.resize(count);
    if (count > 0) std::memcpy(sound.samples.data(), work.data(), count * sizeof(float));
    return sound;
}

}  // namespace Pelk
