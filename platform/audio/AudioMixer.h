#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Pelk {

class AudioClip;

/// Plays clips as voices and adds them up into stereo frames. The audio device's thread calls
/// Mix; the game's thread starts and stops voices; a lock keeps the two apart. Without a device,
/// Advance moves the voices on with the frame clock instead, so tests see the same timing.
class AudioMixer {
  public:
    /// One playing sound, as tests and the inspector see it.
    struct VoiceState {
        std::uint64_t id = 0;
        std::uint32_t source = 0;
        const AudioClip* clip = nullptr;
        /// Seconds into the clip.
        float time = 0.0f;
        bool oneShot = false;
        bool loop = false;
    };

    /// Starts a voice for `source` (an id of the caller's choosing) and returns its id, or 0 for an
    /// empty clip.
    std::uint64_t Play(std::uint32_t source, std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                       bool oneShot);
    /// Stops a source's voices: its main one, and the one-shots too when asked.
    void Stop(std::uint32_t source, bool oneShotsToo);
    void StopAll();

    /// Mixes `frames` stereo frames into `out` (overwriting it) and moves every voice on; voices at
    /// their clip's end are dropped (looping ones start over).
    void Mix(float* out, int frames);
    /// Moves every voice on by `frames` without producing sound.
    void Advance(int frames);

    [[nodiscard]] std::vector<VoiceState> Voices() const;
    [[nodiscard]] std::vector<VoiceState> VoicesOf(std::uint32_t source) const;
    [[nodiscard]] std::size_t voiceCount() const;

  private:
    struct Voice {
        std::uint64_t id;
        std::uint32_t source;
        std::shared_ptr<const AudioClip> clip;
        std::size_t frame;
        float volume;
        bool loop;
        bool oneShot;
    };
    void Step(float* out, int frames);
    static VoiceState StateOf(const Voice& v);

    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    std::uint64_t _nextId = 1;
};

}  // namespace Pelk
