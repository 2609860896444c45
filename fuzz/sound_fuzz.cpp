// Sound files: any bytes either make a clip whose samples, asked for, match the length its header
// promised, or are an asset error; no stated size is trusted past the end of the bytes.

#include <cstdlib>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    try {
        std::shared_ptr<Pelk::AudioClip> later = Pelk::AudioClip::FromWavLater(bytes, "sounds/Fuzz.wav");
        const std::size_t frames = later->frames();
        const std::vector<float>& samples = later->Samples();
        if (samples.size() != frames * static_cast<std::size_t>(later->channels)) std::abort();
        std::shared_ptr<Pelk::AudioClip> now = Pelk::AudioClip::FromWav(bytes, "sounds/Fuzz.wav");
        if (now->channels != later->channels) std::abort();
    } catch (const Pelk::AssetError&) {
    }
    return 0;
}
