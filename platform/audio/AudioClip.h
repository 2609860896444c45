#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Pelk {

/// A sound as PCM samples: 32-bit floats in [-1, 1], interleaved by channel (one or two), at the
/// mixer's rate. Clips are shared assets: loaded once per path and never changed after.
class AudioClip {
  public:
    /// Every clip is kept at this rate, so the mixer never resamples while it plays.
    static constexpr int kSampleRate = 48000;

    std::string name;
    std::string path;
    int channels = 1;
    std::vector<float> samples;

    /// Sample frames (one sample per channel each).
    [[nodiscard]] std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    /// Seconds.
    [[nodiscard]] float length() const {
        return static_cast<float>(frames()) / static_cast<float>(kSampleRate);
    }

    /// The clip at a path below assets/: a WAV file, or one of the sounds made in code, named
    /// "synth/launch", "synth/impact1", "synth/impact2", "synth/impact3" and "synth/click".
    /// Throws AssetError naming the path when it is neither.
    static std::shared_ptr<AudioClip> LoadAsset(const std::string& path);
    /// Decodes WAV bytes (any format the platform's WAV reader takes) and converts them to the
    /// clip format; throws AssetError naming `path`.
    static std::shared_ptr<AudioClip> FromWav(const std::vector<std::uint8_t>& bytes,
                                              const std::string& path);
    /// One of the sounds made in code by its short name ("launch", "impact1", ..., "click"), the
    /// same samples every time; nullptr for another name.
    static std::shared_ptr<AudioClip> Synthesize(std::string_view name);
    /// The names Synthesize knows.
    static const std::vector<std::string>& SynthesizedNames();
};

}  // namespace Pelk
