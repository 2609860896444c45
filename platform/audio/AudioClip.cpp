#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/audio/internal/WavDecoder.h"
#include "platform/core/Assets.h"
#include "platform/core/EngineContext.h"
#include "platform/math/Mathf.h"

namespace Pelk {

namespace {

constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
// LoadAsset strips this prefix and Made puts it back, so a made clip's path is the one it is
// loaded by.
constexpr std::string_view kSynthPrefix = "synth/";

// A fixed noise sequence, so made sounds are the same on every run.
struct Noise {
    std::uint32_t state;
    float Next() {
        // Unsigned arithmetic wraps at 32 bits, which keeps the sequence the same on every
        // platform.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly: 0 to 16777215 divided by 8388608 and less 1 gives
        // [-1, 1).
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kRate));
}

// Fades the last 20 ms out (a raised cosine, so the sound does not end on a step) and scales the
// sound to `peak`.
void Finish(std::vector<float>& s, float peak) {
    // 0.02 s is 960 samples; the minimum keeps the index below inside a shorter sound. The loop
    // runs backwards from the end: the last sample is multiplied by 0, the one 480 before it by
    // 0.5.
    const std::size_t fade = std::min(s.size(), static_cast<std::size_t>(0.02f * kRate));
    for (std::size_t i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *=
            0.5f - 0.5f * std::cos(Mathf::PI * static_cast<float>(i) / static_cast<float>(fade));
    // Measured after the fade, so `peak` is the loudest sample of the finished sound.
    float top = 0.0f;
    for (float x : s) top = std::max(top, std::fabs(x));
    // An empty or all-zero sound has no peak to divide by and stays as it is.
    if (top > 0.0f)
        for (float& x : s) x *= peak / top;
}

// A rush of air with a low thump under it.
std::vector<float> Launch() {
    auto s = Silence(0.45f);
    Noise noise{0x1234567u};
    float first = 0.0f, low = 0.0f, phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The filter opens and closes as a bell around 0.12 s: the share is 0.27 there, about 0.05
        // at the start and near 0.02 at the end. A larger share lets more of the high noise
        // through.
        float cutoff = 0.02f + 0.25f * std::exp(-std::pow((t - 0.12f) / 0.08f, 2.0f));
        // Two one-pole stages: the rush stays airy without a hiss up to the top of the band.
        first += cutoff * (noise.Next() - first);
        low += cutoff * (first - low);
        float air = low * std::min(1.0f, t / 0.03f) * std::exp(-t * 7.0f);
        float freq = 55.0f + 70.0f * std::exp(-t * 20.0f);
        // The pitch falls from 125 Hz towards 55 Hz, so the phase is summed step by step; sin(2 pi
        // f t) with a changing f would bend the tone wrongly.
        phase += 2.0f * Mathf::PI * freq / kRate;
        float thump = std::sin(phase) * std::exp(-t * 14.0f) * std::min(1.0f, t / 0.004f);
        s[i] = air * 3.5f + thump * 0.8f;
    }
    Finish(s, 0.75f);
    return s;
}

// A dull knock: a falling low tone and a short burst of dark noise.
std::vector<float> Impact(float freq, std::uint32_t seed, float seconds) {
    auto s = Silence(seconds);
    Noise noise{seed};
    float first = 0.0f, low = 0.0f, phase = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        first += 0.12f * (noise.Next() - first);
        low += 0.12f * (first - low);
        // The tone starts at 1.6 times `freq` and settles on it within a few hundredths of a
        // second: 176 Hz down to 110 Hz for impact1.
        phase += 2.0f * Mathf::PI * freq * (1.0f + 0.6f * std::exp(-t * 40.0f)) / kRate;
        float attack = std::min(1.0f, t / 0.002f);
        s[i] = attack * (std::sin(phase) * std::exp(-t * 22.0f) + low * 3.0f * std::exp(-t * 45.0f));
    }
    // Several balls land at once in the preview: each leaves room for the others.
    Finish(s, 0.6f);
    return s;
}

// A short bright tick for buttons.
std::vector<float> Click() {
    auto s = Silence(0.06f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The 1 ms ramp starts the tick from zero rather than on a step.
        float env = std::min(1.0f, t / 0.001f) * std::exp(-t * 90.0f);
        s[i] = env *
               (std::sin(2.0f * Mathf::PI * 1800.0f * t) + 0.4f * std::sin(2.0f * Mathf::PI * 2700.0f * t));
    }
    Finish(s, 0.6f);
    return s;
}

std::shared_ptr<AudioClip> Made(std::string name, std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    // Must come before the move below, which leaves `name` unspecified.
    clip->path = std::string(kSynthPrefix) + name;
    clip->name = std::move(name);
    clip->channels = 1;
    clip->samples = std::move(samples);
    return clip;
}

// Little-endian whatever the host's byte order. The caller makes sure that four bytes from `at`
// exist.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// The chunks of a WAV file as its header states them, each checked to lie inside the file, so that
// no stated size is trusted further than the bytes there are.
struct WavLayout {
    bool haveFormat = false;
    std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t rate = 0;
    std::uint64_t dataSize = 0;
};

// Throws AssetError naming `path` for a file that is not RIFF WAVE, that has no data chunk, or
// whose chunks up to the data state more bytes than follow them. A missing pad byte after an odd
// last chunk is let through, as every reader does.
WavLayout ReadWavLayout(const std::vector<std::uint8_t>& b, const std::string& path) {
    auto refuse = [&](const std::string& why) {
        return AssetError(path + ": not a readable WAV sound (" + why + ")");
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw refuse("no RIFF WAVE header");
    WavLayout w;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint8_t* id = b.data() + at;
        const std::uint64_t size = Read32(b, at + 4);
        const std::size_t body = at + 8;
        if (size > b.size() - body)
            throw refuse("its \"" + std::string(reinterpret_cast<const char*>(id), 4) + "\" chunk states " +
                         std::to_string(size) + " bytes and the file has " + std::to_string(b.size() - body) +
                         " after its header");
        if (std::memcmp(id, "fmt ", 4) == 0 && !w.haveFormat && size >= 16) {
            w.format = Read16(b, body);
            w.channels = Read16(b, body + 2);
            w.rate = Read32(b, body + 4);
            w.blockAlign = Read16(b, body + 12);
            w.bits = Read16(b, body + 14);
            w.haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            w.dataSize = size;
            return w;
        }
        at = body + static_cast<std::size_t>(size + (size & 1));
    }
    throw refuse("no \"data\" chunk");
}

// The length and layout of a WAV file in the plain forms whose decoded length follows from the
// header alone: PCM of 8 to 32 bits or float of 32 or 64, mono or stereo, the format chunk before
// the data chunk. Anything else is left to the platform's reader.
struct PlainWav {
    int channels = 0;
    std::size_t frames = 0;  // at the mixer's rate
};

std::optional<PlainWav> PlainFormOf(const WavLayout& w) {
    const bool pcm = w.format == 1 && (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32);
    const bool real = w.format == 3 && (w.bits == 32 || w.bits == 64);
    if (!w.haveFormat || !(pcm || real) || w.channels < 1 || w.channels > 2 || w.rate < 1000 ||
        w.rate > 384000 || w.blockAlign != w.channels * (w.bits / 8))
        return std::nullopt;
    const std::uint64_t source = w.dataSize / w.blockAlign;
    if (source == 0) return std::nullopt;
    // The platform's converter gives the whole frames of the new rate, rounded down.
    return PlainWav{w.channels, static_cast<std::size_t>(source * AudioClip::kSampleRate / w.rate)};
}

// The folder goes first, so a dot in a folder's name is not taken for the extension: "a.b/hit.wav"
// gives "hit".
std::string StemOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

}  // namespace

const std::vector<std::string>& AudioClip::SynthesizedNames() {
    // Keep in step with the names Synthesize compares against.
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
    const WavLayout layout = ReadWavLayout(bytes, path);
    if (layout.dataSize == 0) {
        // No samples: nothing for the platform's reader to read (nor to copy from).
        if (!layout.haveFormat) throw AssetError(path + ": not a readable WAV sound (no format chunk)");
        auto clip = std::make_shared<AudioClip>();
        clip->path = path;
        clip->name = StemOf(path);
        clip->channels = layout.channels >= 2 ? 2 : 1;
        return clip;
    }
    DecodedSound sound = DecodeWav(bytes, path);
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->name = StemOf(path);
    clip->channels = sound.channels;
    clip->samples = std::move(sound.samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWavLater(std::vector<std::uint8_t> bytes, const std::string& path) {
    std::optional<PlainWav> plain = PlainFormOf(ReadWavLayout(bytes, path));
    if (!plain) return FromWav(bytes, path);
    auto clip = std::make_shared<AudioClip>();
    clip->path = path;
    clip->name = StemOf(path);
    clip->channels = plain->channels;
    clip->_wav = std::make_shared<PendingWav>();
    clip->_wav->bytes = std::move(bytes);
    clip->_wav->path = path;
    clip->_wav->frames = plain->frames;
    return clip;
}

const std::vector<float>& AudioClip::Samples() const {
    if (!_wav) return samples;
    PendingWav& wav = *_wav;
    // Threads that arrive during the first decode wait for it. AssetError is caught inside, so a
    // bad body is not tried again on each call.
    std::call_once(wav.once, [&] {
        try {
            wav.samples = std::move(FromWav(wav.bytes, wav.path)->samples);
        } catch (const AssetError&) {
            // The header read well and the body did not: it plays as silence of the same length.
            wav.samples.clear();
        }
        // Exactly the length the header promised, which a silent engine has been playing by.
        wav.samples.resize(wav.frames * static_cast<std::size_t>(channels));
        wav.bytes = {};
        // Set last, so that a thread seeing decoded() return true finds the samples complete.
        wav.done = true;
    });
    return wav.samples;
}

bool AudioClip::decoded() const {
    return !_wav || _wav->done;
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& path) {
    AssetStore& store = *EngineContext::Current().assets;
    return store.Cached<AudioClip>(path, [&]() -> std::shared_ptr<AudioClip> {
        // Tested before the store is asked, so a path with this prefix never reaches a file.
        if (std::string_view(path).starts_with(kSynthPrefix)) {
            if (auto clip = Synthesize(std::string_view(path).substr(kSynthPrefix.size()))) return clip;
            throw AssetError(path +
                             ": no such made sound (there are synth/launch, synth/impact1 to synth/impact3, "
                             "synth/click)");
        }
        if (!store.Exists(path)) throw AssetError(path + ": no such sound below the assets folder");
        // For a plain file only the header has been checked at this point; a body that fails to
        // decode shows up later as silence, not as an error here.
        return FromWavLater(store.ReadBytes(path), path);
    });
}

}  // namespace Pelk
