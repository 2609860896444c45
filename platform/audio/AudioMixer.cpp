#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioClip.h"

namespace Pelk {

std::uint64_t AudioMixer::Play(std::uint32_t source, std::shared_ptr<const AudioClip> clip, float volume,
                               bool loop, bool oneShot) {
    if (!clip || clip->frames() == 0 || clip->channels < 1 || clip->channels > 2) return 0;
    std::lock_guard lock(_mutex);
    std::uint64_t id = _nextId++;
    _voices.push_back({id, source, std::move(clip), 0, std::max(0.0f, volume), loop, oneShot});
    return id;
}

void AudioMixer::Stop(std::uint32_t source, bool oneShotsToo) {
    std::lock_guard lock(_mutex);
    std::erase_if(_voices, [&](const Voice& v) { return v.source == source && (oneShotsToo || !v.oneShot); });
}

void AudioMixer::StopAll() {
    std::lock_guard lock(_mutex);
    _voices.clear();
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * 2u * static_cast<std::size_t>(frames));
    std::lock_guard lock(_mutex);
    Step(out, frames);
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(_mutex);
    Step(nullptr, frames);
}

void AudioMixer::Step(float* out, int frames) {
    const auto want = static_cast<std::size_t>(frames);
    for (Voice& v : _voices) {
        const AudioClip& clip = *v.clip;
        const std::size_t length = clip.frames();
        std::size_t done = 0;
        while (done < want && v.frame < length) {
            std::size_t n = std::min(want - done, length - v.frame);
            if (out) {
                float* o = out + 2 * done;
                const float* s = clip.samples.data() + v.frame * static_cast<std::size_t>(clip.channels);
                if (clip.channels == 1) {
                    for (std::size_t k = 0; k < n; ++k) {
                        o[2 * k] += s[k] * v.volume;
                        o[2 * k + 1] += s[k] * v.volume;
                    }
                } else {
                    for (std::size_t k = 0; k < 2 * n; ++k) o[k] += s[k] * v.volume;
                }
            }
            done += n;
            v.frame += n;
            if (v.frame >= length && v.loop) v.frame = 0;
        }
    }
    std::erase_if(_voices, [](const Voice& v) { return v.frame >= v.clip->frames(); });
}

AudioMixer::VoiceState AudioMixer::StateOf(const Voice& v) {
    return {v.id,         v.source,
            v.clip.get(), static_cast<float>(v.frame) / static_cast<float>(AudioClip::kSampleRate),
            v.oneShot,    v.loop};
}

std::vector<AudioMixer::VoiceState> AudioMixer::Voices() const {
    std::lock_guard lock(_mutex);
    std::vector<VoiceState> out;
    for (const Voice& v : _voices) out.push_back(StateOf(v));
    return out;
}

std::vector<AudioMixer::VoiceState> AudioMixer::VoicesOf(std::uint32_t source) const {
    std::lock_guard lock(_mutex);
    std::vector<VoiceState> out;
    for (const Voice& v : _voices)
        if (v.source == source) out.push_back(StateOf(v));
    return out;
}

std::size_t AudioMixer::voiceCount() const {
    std::lock_guard lock(_mutex);
    return _voices.size();
}

}  // namespace Pelk
