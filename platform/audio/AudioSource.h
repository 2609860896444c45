#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace Pelk {

/// Plays clips from its object. `Play` plays the current `clip` from its start, cutting whatever
/// an earlier `Play` of this source still sounds; `PlayOneShot` plays a clip on top of everything
/// the source plays, cut by nothing but `Stop`. The volume is taken when a sound starts.
class AudioSource : public Component {
    PELK_COMPONENT(AudioSource)
  public:
    /// The clip that Play plays ("clip" in asset files).
    AssetRef<AudioClip> clip;
    /// Linear gain of what it starts, 0 to 1, taken as each sound starts.
    float volume = 1.0f;
    /// Play's clip starts over at its end until stopped.
    bool loop = false;
    /// Plays `clip` when the source starts.
    bool playOnAwake = false;
    /// What it starts is silent (and still plays on, so unmuting affects the next sound only).
    bool mute = false;

    /// A source with an id of its own in the mixer.
    AudioSource();

    /// Plays `clip` from its start, cutting what an earlier Play still sounds.
    void Play();
    ///@{
    /// Plays a clip once on top of what the source plays, at `volume` times `volumeScale`.
    void PlayOneShot(const AssetRef<AudioClip>& c, float volumeScale = 1.0f) {
        PlayOneShot(c.asset, volumeScale);
    }
    void PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale = 1.0f);
    ///@}
    /// A one-shot at a playback speed (2 is an octave up), of which at most `maxVoicesOfClip`
    /// sound at once across the whole mixer (0: no limit; a new one replaces the oldest); one that
    /// a voice of the clip at the same pitch, as loud, began less than `sameMomentSeconds` ago adds
    /// nothing.
    void PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale, float pitch, int maxVoicesOfClip,
                     float sameMomentSeconds = 0.0f);
    /// Stops the clip and every one-shot.
    void Stop();

    /// The clip or a one-shot still sounds.
    [[nodiscard]] bool isPlaying() const;
    /// Seconds into the clip that Play started (0 when it does not play).
    [[nodiscard]] float time() const;
    /// The clip that Play started, while it sounds.
    [[nodiscard]] const AudioClip* playingClip() const;
    /// Sounds playing now: the clip and the one-shots.
    [[nodiscard]] int voiceCount() const;

    void Reflect(FieldVisitor& v) override {
        v("clip", clip);
        v("volume", volume);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
        v("mute", mute);
    }
    void OnStart() override;
    void OnDisable() override;
    void OnDestroyed() override;

  private:
    std::uint32_t _id;
};

}  // namespace Pelk
