#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/fwd.h"

namespace Pelk {

/// Plays clips as voices and adds them up into stereo frames. The audio device's thread calls
/// Mix; the game's thread starts and stops voices; a lock keeps the two apart. Without a device,
/// Advance moves the voices on with the frame clock instead, so tests see the same timing.
/// A limiter on the sum keeps many loud voices from clipping: it turns the whole mix down within
/// a millisecond when a sample would pass the ceiling, holds it a moment and lets it back up over
/// about a tenth of a second; a soft knee below the ceiling bends what the gain has not caught yet,
/// so no sample reaches the ceiling and none is cut flat.
class AudioMixer {
  public:
    /// One playing sound, as tests and the inspector see it.
    struct VoiceState {
        /// The voice's id, as Play returned it.
        std::uint64_t id = 0;
        /// The source id it was started for.
        std::uint32_t source = 0;
        /// The clip it plays, kept alive while the voice sounds.
        const AudioClip* clip = nullptr;
        /// Seconds into the clip.
        float time = 0.0f;
        /// Started as a one-shot: Stop cuts it only when asked to.
        bool oneShot = false;
        /// Starts over at its clip's end.
        bool loop = false;
        /// Linear gain, 1 as recorded.
        float volume = 1.0f;
        /// Playback speed: 2 plays an octave higher and twice as fast.
        float pitch = 1.0f;
    };

    /// How a voice starts, beside its clip.
    struct PlayDesc {
        /// Linear gain, 1 as recorded.
        float volume = 1.0f;
        /// Starts over at its clip's end, until stopped.
        bool loop = false;
        /// A one-shot: Stop cuts it only when asked to.
        bool oneShot = false;
        /// Playback speed (clamped to 1/8 .. 8).
        float pitch = 1.0f;
        /// At most this many voices of the same clip sound at once (0: no limit); a new one then
        /// replaces the oldest, so a storm of contacts keeps its latest hits.
        int maxVoicesOfClip = 0;
        /// A voice of the same clip at about the same pitch (within 1 %) and at least as loud,
        /// started less than this many seconds ago (of its own playing time), makes this one add
        /// nothing: the same sound started in one frame by several hits would add up in phase.
        float sameMomentSeconds = 0.0f;
    };

    /// A voice stopped or replaced before its end goes on for this many sample frames (6 ms),
    /// fading to silence, so it never ends with a step (a click).
    static constexpr int kFadeFrames = 48000 * 6 / 1000;
    /// The limiter's ceiling, just under -1 dBFS: no mixed sample is louder.
    static constexpr float kCeiling = 0.89f;

    /// Starts a voice for `source` (an id of the caller's choosing) and returns its id, or 0 for an
    /// empty clip.
    std::uint64_t Play(std::uint32_t source, std::shared_ptr<const AudioClip> clip, float volume, bool loop,
                       bool oneShot);
    /// As above, with every way a voice can start.
    std::uint64_t Play(std::uint32_t source, std::shared_ptr<const AudioClip> clip, const PlayDesc& desc);
    /// Stops a source's voices: its main one, and the one-shots too when asked.
    void Stop(std::uint32_t source, bool oneShotsToo);
    /// Stops every voice (each fades out over kFadeFrames).
    void StopAll();

    /// Mixes `frames` stereo frames into `out` (overwriting it) and moves every voice on; voices at
    /// their clip's end are dropped (looping ones start over).
    void Mix(float* out, int frames);
    /// Moves every voice on by `frames` without producing sound.
    void Advance(int frames);

    /// Every voice sounding now, fading ones left out.
    [[nodiscard]] std::vector<VoiceState> Voices() const;
    /// The voices of one source.
    [[nodiscard]] std::vector<VoiceState> VoicesOf(std::uint32_t source) const;
    /// How many voices sound now, fading ones left out.
    [[nodiscard]] std::size_t voiceCount() const;
    /// Voices of one clip sounding now.
    [[nodiscard]] std::size_t VoiceCountOf(const AudioClip* clip) const;
    /// The limiter's gain now (1 when the mix is quiet enough).
    [[nodiscard]] float limiterGain() const;
    /// A device plays this mixer: clips are decoded as their voices start. A silent mixer never
    /// decodes them, since it needs only their lengths.
    void SetAudible(bool audible) { _audible = audible; }

  private:
    struct Voice {
        std::uint64_t id;
        std::uint32_t source;
        std::shared_ptr<const AudioClip> clip;
        /// Position in sample frames; fractional when the pitch is not 1.
        double frame;
        float volume;
        float pitch;
        bool loop;
        bool oneShot;
        /// Sample frames of its fade-out left (fading voices only).
        int fadeLeft = 0;
    };
    /// Moves a voice to the fading ones (the caller holds the lock).
    void FadeOut(Voice&& v);
    void Step(float* out, int frames);
    void Limit(float* out, int frames);
    static VoiceState StateOf(const Voice& v);

    mutable std::mutex _mutex;
    std::vector<Voice> _voices;
    /// Voices stopped or replaced, still fading out: no longer the sources' voices.
    std::vector<Voice> _fading;
    std::uint64_t _nextId = 1;
    float _gain = 1.0f;
    int _hold = 0;
    bool _audible = false;
};

}  // namespace Pelk
