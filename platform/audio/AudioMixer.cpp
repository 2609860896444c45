#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioClip.h"

namespace Pelk {

namespace {
// The limiter lets its gain back up by this share of the way each sample frame: about 0.1 s to
// recover most of it at 48 kHz, slow enough that it does not follow the waveform itself.
constexpr float kRelease = 1.0f / (0.1f * static_cast<float>(AudioClip::kSampleRate));
// After turning down it holds its gain for 20 ms, longer than a cycle of any low note, so a steady
// loud tone is turned down once instead of having each peak flattened.
constexpr int kHold = AudioClip::kSampleRate / 50;
// It turns down by this share of the way each sample frame: most of the way within a millisecond.
constexpr float kAttack = 1.0f / (0.0005f * static_cast<float>(AudioClip::kSampleRate));
// Below this level a sample passes untouched; above it, it bends smoothly towards the ceiling.
constexpr float kKnee = 0.8f * AudioMixer::kCeiling;

// Catches what the gain has not yet turned down: the identity up to the knee, then a curve with
// the same slope there that never reaches the ceiling, so no sample is cut flat and no step grows.
float SoftClip(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float room = AudioMixer::kCeiling - kKnee;
    return std::copysign(kKnee + room * std::tanh((a - kKnee) / room), x);
}

// The stereo sample at `frame` of `length` frames of `ch` channels: linear interpolation between
// the two nearest sample frames (the last one holds); a mono one is heard on both sides.
void SampleAt(const float* s, std::size_t length, std::size_t ch, double frame, float& left, float& right) {
    auto at = static_cast<std::size_t>(frame);
    std::size_t next = std::min(at + 1, length - 1);
    auto f = static_cast<float>(frame - static_cast<double>(at));
    left = s[at * ch] + (s[next * ch] - s[at * ch]) * f;
    right = ch == 1 ? left : s[at * ch + 1] + (s[next * ch + 1] - s[at * ch + 1]) * f;
}
}  // namespace

std::uint64_t AudioMixer::Play(std::uint32_t source, std::shared_ptr<const AudioClip> clip, float volume,
                               bool loop, bool oneShot) {
    PlayDesc desc;
    desc.volume = volume;
    desc.loop = loop;
    desc.oneShot = oneShot;
    return Play(source, std::move(clip), desc);
}

std::uint64_t AudioMixer::Play(std::uint32_t source, std::shared_ptr<const AudioClip> clip,
                               const PlayDesc& desc) {
    if (!clip || clip->frames() == 0 || clip->channels < 1 || clip->channels > 2) return 0;
    float pitch = std::isfinite(desc.pitch) ? std::clamp(desc.pitch, 0.125f, 8.0f) : 1.0f;
    float volume = std::isfinite(desc.volume) ? std::max(0.0f, desc.volume) : 0.0f;
    // Decoded here, on the game's thread, rather than by the device's thread in the middle of a mix.
    if (_audible) (void)clip->Samples();
    std::lock_guard lock(_mutex);
    if (desc.sameMomentSeconds > 0.0f) {
        const double frames = static_cast<double>(desc.sameMomentSeconds) * AudioClip::kSampleRate;
        const bool young = std::any_of(_voices.begin(), _voices.end(), [&](const Voice& v) {
            return v.clip == clip && v.frame < frames * static_cast<double>(v.pitch) &&
                   std::fabs(v.pitch - pitch) < 0.01f * pitch && v.volume >= volume;
        });
        if (young) return 0;
    }
    if (desc.maxVoicesOfClip > 0) {
        // The vector keeps starting order: the first voices of the clip are its oldest.
        auto same = [&](const Voice& v) { return v.clip == clip; };
        auto count = static_cast<int>(std::count_if(_voices.begin(), _voices.end(), same));
        for (auto it = _voices.begin(); count >= desc.maxVoicesOfClip && it != _voices.end();) {
            if (same(*it)) {
                FadeOut(std::move(*it));
                it = _voices.erase(it);
                --count;
            } else {
                ++it;
            }
        }
    }
    std::uint64_t id = _nextId++;
    _voices.push_back({id, source, std::move(clip), 0.0, volume, pitch, desc.loop, desc.oneShot});
    return id;
}

void AudioMixer::FadeOut(Voice&& v) {
    static_assert(kFadeFrames == AudioClip::kSampleRate * 6 / 1000, "6 ms at the clips' rate");
    // A voice not heard yet (stopped in the frame it started) has no sound to fade: it would only
    // add its first milliseconds to its replacement's, in phase.
    if (!_audible || v.frame == 0.0) return;
    v.fadeLeft = kFadeFrames;
    _fading.push_back(std::move(v));
}

void AudioMixer::Stop(std::uint32_t source, bool oneShotsToo) {
    std::lock_guard lock(_mutex);
    std::erase_if(_voices, [&](Voice& v) {
        const bool stop = v.source == source && (oneShotsToo || !v.oneShot);
        if (stop) FadeOut(std::move(v));
        return stop;
    });
}

void AudioMixer::StopAll() {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) FadeOut(std::move(v));
    _voices.clear();
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * 2u * static_cast<std::size_t>(frames));
    std::lock_guard lock(_mutex);
    Step(out, frames);
    Limit(out, frames);
}

void AudioMixer::Advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(_mutex);
    Step(nullptr, frames);
}

void AudioMixer::Limit(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        float peak = std::max(std::fabs(l), std::fabs(r));
        // Down quickly when this frame would pass the ceiling, back up slowly otherwise; never in
        // one jump, which would put a step into the waveform (a click).
        float wanted = peak * _gain > kCeiling ? kCeiling / peak : 1.0f;
        if (wanted < _gain) {
            _gain += (wanted - _gain) * kAttack;
            _hold = kHold;
        } else if (_hold > 0) {
            --_hold;
        } else {
            _gain += (wanted - _gain) * kRelease;
        }
        l = SoftClip(l * _gain);
        r = SoftClip(r * _gain);
    }
}

void AudioMixer::Step(float* out, int frames) {
    for (Voice& v : _voices) {
        const AudioClip& clip = *v.clip;
        const std::size_t length = clip.frames();
        const auto end = static_cast<double>(length);
        const std::size_t ch = static_cast<std::size_t>(clip.channels);
        if (!out) {
            // Without a device nothing is heard: the voice only moves on.
            v.frame += static_cast<double>(v.pitch) * frames;
            if (v.loop && v.frame >= end) v.frame = std::fmod(v.frame, end);
            continue;
        }
        const float* s = clip.Samples().data();
        for (int k = 0; k < frames && v.frame < end; ++k) {
            float left = 0.0f, right = 0.0f;
            SampleAt(s, length, ch, v.frame, left, right);
            out[2 * k] += left * v.volume;
            out[2 * k + 1] += right * v.volume;
            v.frame += static_cast<double>(v.pitch);
            if (v.frame >= end && v.loop) v.frame -= end;
        }
    }
    std::erase_if(_voices, [](const Voice& v) { return v.frame >= static_cast<double>(v.clip->frames()); });
    // The voices stopped early ramp down to silence over their last few milliseconds.
    for (Voice& v : _fading) {
        const AudioClip& clip = *v.clip;
        const std::size_t length = clip.frames();
        const auto end = static_cast<double>(length);
        const std::size_t ch = static_cast<std::size_t>(clip.channels);
        if (!out) {
            v.fadeLeft = std::max(0, v.fadeLeft - frames);
            continue;
        }
        const float* s = clip.Samples().data();
        for (int k = 0; k < frames && v.fadeLeft > 0 && v.frame < end; ++k, --v.fadeLeft) {
            const float gain = v.volume * static_cast<float>(v.fadeLeft) / static_cast<float>(kFadeFrames);
            float left = 0.0f, right = 0.0f;
            SampleAt(s, length, ch, v.frame, left, right);
            out[2 * k] += left * gain;
            out[2 * k + 1] += right * gain;
            v.frame += static_cast<double>(v.pitch);
            if (v.frame >= end && v.loop) v.frame -= end;
        }
    }
    std::erase_if(_fading, [](const Voice& v) {
        return v.fadeLeft <= 0 || v.frame >= static_cast<double>(v.clip->frames());
    });
}

AudioMixer::VoiceState AudioMixer::StateOf(const Voice& v) {
    VoiceState s;
    s.id = v.id;
    s.source = v.source;
    s.clip = v.clip.get();
    s.time = static_cast<float>(v.frame / static_cast<double>(AudioClip::kSampleRate));
    s.oneShot = v.oneShot;
    s.loop = v.loop;
    s.volume = v.volume;
    s.pitch = v.pitch;
    return s;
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

std::size_t AudioMixer::VoiceCountOf(const AudioClip* clip) const {
    std::lock_guard lock(_mutex);
    return static_cast<std::size_t>(
        std::count_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.clip.get() == clip; }));
}

float AudioMixer::limiterGain() const {
    std::lock_guard lock(_mutex);
    return _gain;
}

}  // namespace Pelk
