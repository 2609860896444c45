#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Assets.h"
#include "platform/core/EngineContext.h"
#include "platform/math/Mathf.h"

namespace Pelk {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
constexpr std::string_view kSynthPrefix = "synth/";

// A fixed noise sequence, so made sounds are the same on every run.
struct Noise {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kRate));
}

void Normalise(std::vector<float>& s, float peak) {
    float top = 0.0f;
    for (float x : s) top = std::max(top, std::fabs(x));
    if (top > 0.0f)
        for (float& x : s) x *= peak / top;
}

// A rush of air with a low thump under it.
std::vector<float> Launch() {
    auto s = Silence(0.45f);
    Noise noise{0x1234567u};
    float low = 0.0f, phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float cutoff = 0.02f + 0.25f * std::exp(-std::pow((t - 0.12f) / 0.08f, 2.0f));
        low += cutoff * (noise.Next() - low);
        float air = low * std::min(1.0f, t / 0.03f) * std::exp(-t * 7.0f);
        float freq = 55.0f + 70.0f * std::exp(-t * 20.0f);
        phase += 2.0f * Mathf::PI * freq / kRate;
        float thump = std::sin(phase) * std::exp(-t * 14.0f) * std::min(1.0f, t / 0.004f);
        s[i] = air * 2.5f + thump * 0.8f;
    }
    Normalise(s, 0.8f);
    return s;
}

// A dull knock: a falling low tone and a short burst of dark noise.
std::vector<float> Impact(float freq, std::uint32_t seed, float seconds) {
    auto s = Silence(seconds);
    Noise noise{seed};
    float low = 0.0f, phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        low += 0.08f * (noise.Next() - low);
        phase += 2.0f * Mathf::PI * freq * (1.0f + 0.6f * std::exp(-t * 40.0f)) / kRate;
        float attack = std::min(1.0f, t / 0.002f);
        s[i] = attack * (std::sin(phase) * std::exp(-t * 22.0f) + low * 3.0f * std::exp(-t * 45.0f));
    }
    Normalise(s, 0.8f);
    return s;
}

// A short bright tick for buttons.
std::vector<float> Click() {
    auto s = Silence(0.06f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float env = std::min(1.0f, t / 0.001f) * std::exp(-t * 90.0f);
        s[i] = env *
               (std::sin(2.0f * Mathf::PI * 1800.0f * t) + 0.4f * std::sin(2.0f * Mathf::PI * 2700.0f * t));
    }
    Normalise(s, 0.6f);
    return s;
}

std::shared_ptr<AudioClip> Made(std::string name, std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = std::string(kSynthPrefix) + name;
    clip->name = std::move(name);
    clip->channels = 1;
    clip->samples = std::move(samples);
    return clip;
}

std::string StemOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

const std::vector<std::string>& AudioClip::SynthesizedNames() {
    static const std::vector<std::string> names{"launch", "impact1", "impact2", "impact3", "click"};
    return names;
}

std::shared_ptr<AudioClip> AudioClip::Synthesize(std::string_view name) {
    if (name == "launch") return Made("launch", Launch());
    if (name == "impact1") return Made("impact1", Impact(110.0f, 11u, 0.22f));
    if (name == "impact2") return Made("impact2", Impact(85.0f, 23u, 0.26f));
    if (name == "impact3") return Made("impact3", Impact(145.0f, 37u, 0.18f));
    if (name == "click") return Made("click", Click());
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<std::uint8_t>& bytes,
                                              const std::string& path) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX))
        throw AssetError(path + ": not a readable WAV sound (empty or too large)");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length))
        throw AssetError(path + ": not a readable WAV sound (" + SDL_GetError() + ")");

    const int channels = format.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS,
                                  static_cast<Uint8>(channels), kSampleRate);
    if (built < 0) {
        SDL_FreeWAV(buffer);
        throw AssetError(path + ": a WAV format that cannot be converted (" + SDL_GetError() + ")");
    }
    std::vector<Uint8> work(static_cast<std::size_t>(length) *
                            static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    std::size_t converted = length;
    if (built > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) throw AssetError(path + ": converting the WAV sound failed");
        converted = static_cast<std::size_t>(cvt.len_cvt);
    }

    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->name = StemOf(path);
    clip->channels = channels;
    std::size_t count = converted / sizeof(float);
    count -= count % static_cast<std::size_t>(channels);
    clip->samples.resize(count);
    std::memcpy(clip->samples.data(), work.data(), count * sizeof(float));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& path) {
    AssetStore& store = *EngineContext::Current().assets;
    return store.Cached<AudioClip>(path, [&]() -> std::shared_ptr<AudioClip> {
        if (std::string_view(path).starts_with(kSynthPrefix)) {
            if (auto clip = Synthesize(std::string_view(path).substr(kSynthPrefix.size()))) return clip;
            throw AssetError(path +
                             ": no such made sound (there are synth/launch, synth/impact1 to synth/impact3, "
                             "synth/click)");
        }
        if (!store.Exists(path)) throw AssetError(path + ": no such sound below the assets folder");
        return FromWav(store.ReadBytes(path), path);
    });
}

}  // namespace Pelk
