/*
 * Turns calls on a component into requests to the engine's mixer, keyed by an id that ties voices
 * to their source. Starting a sound goes through AudioSystem::Of, which adds a silent system when
 * the engine has none, while stopping and queries only look one up. No playback state is kept
 * here, so queries read the mixer's voices.
 */
#include "platform/audio/AudioSource.h"

#include <atomic>

#include "platform/audio/AudioSystem.h"
#include "platform/loop/Engine.h"

namespace Pelk {

namespace {

std::atomic<std::uint32_t> gNextSource{1};

// Null without an engine or audio system, so Stop during teardown creates nothing.
AudioMixer* MixerIfAny(const Component& source) {
    Engine* engine = Engine::Find(source);
    auto* audio = engine ? engine->Module<AudioSystem>() : nullptr;
    return audio ? &audio->mixer() : nullptr;
}

}  // namespace

AudioSource::AudioSource() : _id(gNextSource++) {}

void AudioSource::Play() {
    AudioMixer& mixer = AudioSystem::Of(Engine::Of(*this)).mixer();
    // False spares the one-shots; Stop passes true to cut them too.
    mixer.Stop(_id, false);
    // Muting starts the voice at volume 0 instead of skipping it, so it still counts as playing.
    mixer.Play(_id, clip.asset, mute ? 0.0f : volume, loop, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
    AudioSystem::Of(Engine::Of(*this))
        .mixer()
        .Play(_id, std::move(c), mute ? 0.0f : volume * volumeScale, false, true);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale, float pitch,
                              int maxVoicesOfClip, float sameMomentSeconds) {
    AudioMixer::PlayDesc desc;
    desc.volume = mute ? 0.0f : volume * volumeScale;
    desc.oneShot = true;
    desc.pitch = pitch;
    desc.maxVoicesOfClip = maxVoicesOfClip;
    desc.sameMomentSeconds = sameMomentSeconds;
    AudioSystem::Of(Engine::Of(*this)).mixer().Play(_id, std::move(c), desc);
}

void AudioSource::Stop() {
    if (AudioMixer* mixer = MixerIfAny(*this)) mixer->Stop(_id, true);
}

bool AudioSource::isPlaying() const {
    return voiceCount() > 0;
}

float AudioSource::time() const {
    // One-shots share the id, so they are skipped to find Play's voice.
    if (AudioMixer* mixer = MixerIfAny(*this))
        for (const auto& v : mixer->VoicesOf(_id))
            if (!v.oneShot) return v.time;
    return 0.0f;
}

const AudioClip* AudioSource::playingClip() const {
    if (AudioMixer* mixer = MixerIfAny(*this))
        for (const auto& v : mixer->VoicesOf(_id))
            if (!v.oneShot) return v.clip;
    return nullptr;
}

int AudioSource::voiceCount() const {
    AudioMixer* mixer = MixerIfAny(*this);
    return mixer ? static_cast<int>(mixer->VoicesOf(_id).size()) : 0;
}

void AudioSource::OnStart() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroyed() {
    Stop();
}

}  // namespace Pelk
