#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Pelk {

/// A sound as PCM samples: 32-bit floats in [-1, 1], interleaved by channel (one or two), at the
/// mixer's rate. Clips are shared assets: loaded once per path and never changed after.
/// A plain PCM or float WAV file read by LoadAsset keeps its bytes and is decoded the first time
/// its samples are asked for: a silent engine needs only its length, which the header gives.
class AudioClip {
  public:
    /// Every clip is kept at this rate, so the mixer never resamples while it plays.
    static constexpr int kSampleRate = 48000;

    /// A name for messages and the inspector: the file name without its folder.
    std::string name;
    /// The path below assets/ it was loaded from ("synth/..." for a sound made in code).
    std::string path;
    /// 1 (mono) or 2 (stereo, left then right in each frame).
    int channels = 1;
    /// The samples of a clip made in code or by FromWav; a clip decoded later holds its own, so
    /// read them through Samples().
    std::vector<float> samples;

    /// Sample frames (one sample per channel each).
    [[nodiscard]] std::size_t frames() const {
        if (_wav) return _wav->frames;
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    /// The samples, decoded on the first call for a clip whose decoding waits (safe from any thread).
    [[nodiscard]] const std::vector<float>& Samples() const;
    /// Whether the samples are in memory (made, decoded at load, or asked for already).
    [[nodiscard]] bool decoded() const;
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
    /// The same clip as FromWav, with the decoding left to the first Samples() when the file is
    /// plain PCM or float, mono or stereo, with its whole data chunk present; decoded at once
    /// otherwise (so that a file only the platform's reader understands is checked at load).
    static std::shared_ptr<AudioClip> FromWavLater(std::vector<std::uint8_t> bytes, const std::string& path);
    /// One of the sounds made in code by its short name ("launch", "impact1", ..., "click"), the
    /// same samples every time; nullptr for another name.
    static std::shared_ptr<AudioClip> Synthesize(std::string_view name);
    /// The names Synthesize knows.
    static const std::vector<std::string>& SynthesizedNames();

  private:
    struct PendingWav {
        std::vector<std::uint8_t> bytes;
        std::string path;
        std::size_t frames = 0;
        std::once_flag once;
        std::vector<float> samples;
        std::atomic<bool> done = false;
    };
    std::shared_ptr<PendingWav> _wav;
};

}  // namespace Pelk
