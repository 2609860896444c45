/*
 * Checks sound from the clip up to the device: clips made in code or read from WAV bytes, the
 * mixer that adds them up, the source component that plays them and the system that opens an
 * output. The clip and mixer tests need no engine and use inputs simple enough to work out the
 * expected samples by hand. The fixture's tests run a silent engine, where sounds start and end on
 * the frame clock. Mixed buffers hold two floats a frame, left then right, so frame `i` begins at
 * index `2 * i`.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/Install.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiActions.h"
#include "tests/support/EngineTest.h"

using namespace Pelk;

namespace {

// The frame count is cut to a whole number before it is multiplied by the channels, so the last
// frame is complete. At 48,000 Hz, 0.02 s in stereo gives 960 frames and 1,920 samples.
std::shared_ptr<AudioClip> Constant(float value, float seconds, int channels = 1) {
    auto clip = std::make_shared<AudioClip>();
    clip->channels = channels;
    clip->samples.assign(static_cast<std::size_t>(seconds * AudioClip::kSampleRate) * channels, value);
    return clip;
}

class AudioSourceTest : public Testing::EngineTest {
  protected:
    AudioSourceTest() {
        InstallUi(engine);
        source = &scene().CreateObject("Cannon").AddComponent<AudioSource>();
        launch = AudioClip::LoadAsset("synth/launch");
        impact = AudioClip::LoadAsset("synth/impact1");
    }
    // Not owned here: the component belongs to the scene object, and the pointer must not be used
    // once that object is destroyed.
    AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> launch, impact;
};

TEST(AudioClip, MadeSoundsAreAudibleAndTheSameEveryTime) {
    for (const std::string& name : AudioClip::SynthesizedNames()) {
        auto a = AudioClip::Synthesize(name), b = AudioClip::Synthesize(name);
        ASSERT_TRUE(a) << name;
        // Compared exactly, without a tolerance: a random seed or leftover state in the synthesis
        // would fail here.
        EXPECT_EQ(a->samples, b->samples) << name;
        EXPECT_GT(a->length(), 0.03f) << name;
        EXPECT_LT(a->length(), 1.0f) << name;
        float peak = 0;
        for (float s : a->samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.5f) << name;
        EXPECT_LE(peak, 0.8f) << name << ": room for a few at once";
        // Faded out: no step (a click) at the end.
        EXPECT_LT(std::fabs(a->samples.back()), 0.005f) << name;
    }
    // An unknown name gives null here, while `LoadAsset` throws for one.
    EXPECT_EQ(AudioClip::Synthesize("laser"), nullptr);
}

// A WAV file of `frames` sample frames made by `sample(frame, channel)` (-1 to 1).
std::vector<std::uint8_t> MakeWav(int rate, int channels, int bits, int format, int frames,
                                  const std::function<double(int, int)>& sample) {
    // `block` is the size of one frame over all channels: 8 bytes for 32-bit stereo, 3 for 24-bit
    // mono.
    const int bytesPer = bits / 8, block = channels * bytesPer;
    const auto data = static_cast<std::uint32_t>(frames * block);
    // The 44 bytes are the 12 of the RIFF header, 24 of the format chunk with its own header, and
    // 8 of the data chunk's header.
    std::vector<std::uint8_t> wav(44 + data);
    // Writes the low `n` bytes of `v`, lowest first, as WAV wants them. 1796 (0x704) in four bytes
    // becomes 04 07 00 00. A negative sample cast to unsigned keeps its two's complement bits, so
    // cutting it to two or three bytes still gives the right value.
    auto put = [&](std::size_t at, std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            wav[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    std::memcpy(&wav[0], "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file, hence 36 and not 44.
    put(4, 36 + data, 4);
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, static_cast<std::uint64_t>(format), 2);
    put(22, static_cast<std::uint64_t>(channels), 2);
    put(24, static_cast<std::uint64_t>(rate), 4);
    put(28, static_cast<std::uint64_t>(rate * block), 4);
    put(32, static_cast<std::uint64_t>(block), 2);
    put(34, static_cast<std::uint64_t>(bits), 2);
    std::memcpy(&wav[36], "data", 4);
    put(40, data, 4);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            double x = sample(f, c);
            std::size_t at = 44 + static_cast<std::size_t>(f * block + c * bytesPer);
            // Format 3 is floating point: the float's bits are copied unchanged, with no scaling.
            if (format == 3 && bits == 32) {
                auto v = static_cast<float>(x);
                std::uint32_t u;
                std::memcpy(&u, &v, 4);
                put(at, u, 4);
            } else if (bits == 8) {
                // 8-bit WAV samples are unsigned with silence at 128, so -1, 0 and 1 become 1, 128
                // and 255.
                put(at, static_cast<std::uint64_t>(128 + std::lround(x * 127)), 1);
            } else {
                // Full scale is the largest positive value, 32767 for 16 bits, so 1 doesn't
                // overflow. 0.5 gives 16383.5, which rounds to 16384.
                auto v =
                    static_cast<std::int64_t>(std::llround(x * static_cast<double>((1ll << (bits - 1)) - 1)));
                put(at, static_cast<std::uint64_t>(v), bytesPer);
            }
        }
    return wav;
}

TEST(AudioClip, ReadsWavFilesAtTheMixerRate) {
    // One second of a 16-bit mono square wave at 22050 Hz.
    const int rate = 22050, n = rate;
    // The sign changes every 50 input samples: 0 to 49 are negative, 50 to 99 positive.
    auto wav = MakeWav(rate, 1, 16, 1, n, [](int i, int) { return (i / 50) % 2 ? 0.5 : -0.5; });
    auto clip = AudioClip::FromWav(wav, "sounds/square.wav");
    EXPECT_EQ(clip->name, "square");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_NEAR(clip->length(), 1.0f, 0.01f);
    // Input sample 46 of the first (negative) half wave, then 92 of the second.
    EXPECT_NEAR(clip->samples[100], -0.5f, 0.05f);
    // Both positions are at least four input samples from a change of sign, so blending neighbours
    // while resampling doesn't blur the expected value.
    EXPECT_NEAR(clip->samples[200], 0.5f, 0.05f);

    EXPECT_THROW(AudioClip::FromWav({1, 2, 3}, "sounds/bad.wav"), AssetError);
    // The check above proves that it throws; this second call catches the error to read its
    // message, which has to name the file.
    try {
        AudioClip::FromWav({1, 2, 3}, "sounds/bad.wav");
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("sounds/bad.wav"), std::string::npos);
    }
}

TEST(AudioClip, AWavDecodedLaterHasTheLengthAndSamplesOfOneDecodedAtOnce) {
    // The second channel runs one radian ahead of the first, so swapped or merged channels would
    // not compare equal.
    auto tone = [](int f, int c) { return 0.6 * std::sin(0.05 * f + c); };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> wav;
        bool later;
    };
    // Several lengths don't convert to whole frames: 5,442 at 44.1 kHz come to about 5,923.27 at
    // 48,000 Hz, and 11,847 at 96 kHz to 5,923.5. Both readers must round these the same way.
    std::vector<Case> cases{
        {"16-bit mono at 24 kHz, as shipped", MakeWav(24000, 1, 16, 1, 1201, tone), true},
        {"16-bit stereo at 44.1 kHz", MakeWav(44100, 2, 16, 1, 5442, tone), true},
        {"8-bit mono at 11025 Hz", MakeWav(11025, 1, 8, 1, 1360, tone), true},
        {"24-bit mono at 8 kHz", MakeWav(8000, 1, 24, 1, 987, tone), true},
        {"float stereo at 96 kHz", MakeWav(96000, 2, 32, 3, 11847, tone), true},
        {"float mono at 48 kHz", MakeWav(48000, 1, 32, 3, 480, tone), true},
        {"four channels: decoded at once", MakeWav(22050, 4, 16, 1, 700, tone), false},
    };
    for (const Case& c : cases) {
        auto now = AudioClip::FromWav(c.wav, "sounds/a.wav");
        auto later = AudioClip::FromWavLater(c.wav, "sounds/a.wav");
        // Must be asked before `Samples()`, which does the decoding.
        EXPECT_EQ(later->decoded(), !c.later) << c.what;
        EXPECT_EQ(later->channels, now->channels) << c.what;
        // The length has to be known from the header alone, since a voice can be timed before its
        // clip is decoded. It is compared again after decoding, which must not change it.
        EXPECT_EQ(later->frames(), now->frames()) << c.what;
        EXPECT_EQ(later->Samples(), now->samples) << c.what;
        EXPECT_TRUE(later->decoded()) << c.what;
        EXPECT_EQ(later->frames(), now->frames()) << c.what;
    }
    // A bad file is refused at loading, not later when its samples are first wanted.
    EXPECT_THROW(AudioClip::FromWavLater({1, 2, 3}, "sounds/bad.wav"), AssetError);
}

TEST(AudioClip, AWavWhoseChunksStateMoreBytesThanTheFileHoldsIsRefusedWithItsName) {
    auto tone = [](int f, int) { return 0.5 * std::sin(0.1 * f); };
    // Overwrites one chunk's stated size and leaves the bytes after it alone. Offset 16 holds the
    // size of the format chunk, 40 that of the data chunk.
    auto stating = [&](std::size_t at, std::uint32_t size) {
        // 1,840 bytes: the header and 898 samples of 16 bits.
        auto wav = MakeWav(24000, 1, 16, 1, 898, tone);
        for (int i = 0; i < 4; ++i)
            wav[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
        return wav;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> wav;
    };
    // 0xffff0960 read as a signed 32-bit number is -63,136, and 0x7fffffff is the largest such
    // number, so a bounds check done in signed 32-bit arithmetic would go wrong on them.
    std::vector<Case> cases{
        {"a data chunk of 0xffff0960 bytes", stating(40, 0xffff0960u)},
        {"a data chunk one byte past the end", stating(40, 1796 + 2)},
        {"a format chunk past the end", stating(16, 0x7fffffffu)},
        {"a data chunk cut short", MakeWav(22050, 1, 16, 1, 800, tone)},
        {"no data chunk", MakeWav(24000, 1, 16, 1, 0, tone)},
    };
    ASSERT_EQ(cases[0].wav.size(), 1840u);
    // The header still states 1,600 bytes of samples, but 1,500 are left.
    cases[3].wav.resize(cases[3].wav.size() - 100);
    // Byte 36 is where the data chunk begins, so the file ends right after its format chunk.
    cases[4].wav.resize(36);
    for (const Case& c : cases) {
        for (bool later : {false, true}) {
            try {
                auto clip = later ? AudioClip::FromWavLater(c.wav, "sounds/big.wav")
                                  : AudioClip::FromWav(c.wav, "sounds/big.wav");
                ADD_FAILURE() << c.what << ": read as " << clip->frames() << " frames";
            } catch (const AssetError& e) {
                EXPECT_NE(std::string(e.what()).find("sounds/big.wav"), std::string::npos) << e.what();
            }
        }
    }
}

TEST(AudioClip, AnEmptyDataChunkIsASoundWithoutSamples) {
    auto none = [](int, int) { return 0.0; };
    // One byte of a 16-bit sound holds no whole frame.
    auto oneByte = MakeWav(24000, 1, 16, 1, 0, none);
    // The stated size and the appended byte agree, so nothing runs past the end: this is a valid
    // chunk with half a sample in it, not a cut file.
    oneByte[40] = 1;
    oneByte.push_back(0x7f);
    // Seven frames at 1,072,576 Hz make none at the mixer's rate.
    for (auto wav : {MakeWav(24000, 1, 16, 1, 0, none), MakeWav(48000, 2, 32, 3, 0, none), oneByte,
                     MakeWav(1072576, 1, 16, 1, 7, none)}) {
        for (bool later : {false, true}) {
            auto clip = later ? AudioClip::FromWavLater(wav, "sounds/empty.wav")
                              : AudioClip::FromWav(wav, "sounds/empty.wav");
            // For the fast file, 7 * 48000 / 1072576 is about 0.31 of a frame.
            EXPECT_EQ(clip->frames(), 0u);
            EXPECT_TRUE(clip->Samples().empty());
        }
    }
}

TEST_F(AudioSourceTest, ASilentEngineNeverDecodesTheShippedSoundsYetPlaysThemForTheirLength) {
    for (const char* path : {"sounds/coin.wav", "sounds/success.wav", "sounds/tick.wav"}) {
        auto clip = AudioClip::LoadAsset(path);
        source->clip.asset = clip;
        source->Play();
        // Still playing 0.05 s before its length and over 0.05 s after it, which pins the end to a
        // tenth of a second.
        RunFor(clip->length() - 0.05f);
        EXPECT_TRUE(source->isPlaying()) << path;
        RunFor(0.1f);
        EXPECT_FALSE(source->isPlaying()) << path;
        // Has to come before the comparison below, as `Samples()` decodes the clip.
        EXPECT_FALSE(clip->decoded()) << path;
        // Asked for, the samples are what the platform's reader makes of the file.
        auto now = AudioClip::FromWav(engine.assets().ReadBytes(path), path);
        EXPECT_EQ(clip->Samples(), now->samples) << path;
    }
}

TEST(AudioMixer, AddsVoicesUpAndDropsThemAtTheirEnd) {
    AudioMixer mixer;
    mixer.Play(1, Constant(0.5f, 0.01f), 0.5f, false, false);
    mixer.Play(2, Constant(0.3f, 0.02f, 2), 1.0f, false, true);
    std::vector<float> out(2 * 480);
    mixer.Mix(out.data(), 480);  // 10 ms: the first voice ends here
    // A mono voice goes to both sides at its full level: 0.5 at volume 0.5, plus 0.3 from the
    // stereo voice, makes 0.55.
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.3f);
    EXPECT_FLOAT_EQ(out[1], 0.25f + 0.3f);
    // The stereo voice lasts 960 frames, so half of it is left.
    EXPECT_EQ(mixer.voiceCount(), 1u);
    mixer.Play(3, Constant(0.9f, 1.0f), 1.0f, true, false);
    mixer.Mix(out.data(), 480);
    // 1.2 bent under the limiter's ceiling from its first sample on.
    EXPECT_LE(out[0], AudioMixer::kCeiling);
    EXPECT_GT(out[0], 0.8f * AudioMixer::kCeiling);
    // Moves the voices on by 3 s without mixing. The looping clip is 1 s long and would have ended
    // otherwise.
    mixer.Advance(AudioClip::kSampleRate * 3);
    ASSERT_EQ(mixer.voiceCount(), 1u);  // only the looping one is left
    EXPECT_TRUE(mixer.Voices()[0].loop);
    mixer.Stop(3, false);
    // A stopped voice leaves the count at once, without another mix.
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(AudioMixer, TheLimiterHoldsManyLoudVoicesUnderItsCeilingAndLetsQuietOnesThrough) {
    AudioMixer mixer;
    auto sine = std::make_shared<AudioClip>();
    for (int i = 0; i < AudioClip::kSampleRate / 2; ++i)
        sine->samples.push_back(0.8f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) /
                                                static_cast<float>(AudioClip::kSampleRate)));
    // All twelve start on the same frame and so in phase, which makes their peaks add up fully.
    for (int k = 0; k < 12; ++k) mixer.Play(1, sine, 1.0f, false, true);  // a sum of 9.6 at its peaks
    std::vector<float> out(2 * 4800);
    mixer.Mix(out.data(), 4800);
    float top = 0.0f;
    for (float x : out) top = std::max(top, std::fabs(x));
    EXPECT_LE(top, AudioMixer::kCeiling);
    // Turned down as a whole rather than cut flat: the peaks of the last cycles stay near the ceiling
    // while the samples between them keep the sine's shape.
    EXPECT_GT(top, 0.8f);
    // Bringing 9.6 down to 1.0 takes a gain of about 0.104.
    EXPECT_LT(mixer.limiterGain(), 0.2f);
    int flat = 0;
    // Looks at the left channel from 50 ms on, when the limiter has settled, and counts
    // neighbouring samples that both sit at the ceiling. Cutting a peak of 9.6 flat near 1.0 would
    // give more than 2,000 such pairs.
    for (int i = 2 * 2400; i + 2 < 2 * 4800; i += 2)
        if (std::fabs(out[i]) >= AudioMixer::kCeiling - 1e-4f &&
            std::fabs(out[i + 2]) >= AudioMixer::kCeiling - 1e-4f)
            ++flat;
    EXPECT_LT(flat, 10);

    // Once the storm is over the gain comes back, and a quiet voice plays at its own level.
    mixer.StopAll();
    // Three silent buffers give the limiter 300 ms to recover.
    mixer.Mix(out.data(), 4800);
    mixer.Mix(out.data(), 4800);
    mixer.Mix(out.data(), 4800);
    mixer.Play(2, Constant(0.3f, 0.05f), 1.0f, false, false);
    mixer.Mix(out.data(), 480);
    // Index 478 is the left sample of frame 239, about 5 ms into the new voice.
    EXPECT_NEAR(out[478], 0.3f, 0.02f);
}

TEST(AudioMixer, AVoiceLimitPerClipKeepsTheLatestHitsOfAStorm) {
    AudioMixer mixer;
    auto thud = Constant(0.1f, 0.2f);
    auto chime = Constant(0.1f, 0.2f);
    AudioMixer::PlayDesc desc;
    desc.oneShot = true;
    desc.maxVoicesOfClip = 4;
    std::vector<std::uint64_t> ids;
    // Nothing is mixed or advanced inside the loop, so no voice ends by itself and the limit alone
    // keeps the count down.
    for (int k = 0; k < 500; ++k) {
        ids.push_back(mixer.Play(7, thud, desc));
        EXPECT_LE(mixer.VoiceCountOf(thud.get()), 4u);
    }
    mixer.Play(7, chime, desc);  // another clip has its own count
    EXPECT_EQ(mixer.VoiceCountOf(thud.get()), 4u);
    EXPECT_EQ(mixer.VoiceCountOf(chime.get()), 1u);
    std::vector<std::uint64_t> kept;
    for (const auto& v : mixer.Voices())
        if (v.clip == thud.get()) kept.push_back(v.id);
    // Compared as a list, so the voices must also stay in the order in which they started.
    EXPECT_EQ(kept, std::vector<std::uint64_t>(ids.end() - 4, ids.end()));
}

// A voice cut short (replaced by a newer one of its clip, or stopped) ramps down to silence over a
// few milliseconds instead of ending with a step, which a speaker plays as a click.
TEST(AudioMixer, AVoiceReplacedOrStoppedFadesOutWithoutAStep) {
    for (bool replaced : {true, false}) {
        AudioMixer mixer;
        mixer.SetAudible(true);
        // Silent for its first 2000 frames, then a steady 0.5: the newer voice adds nothing yet.
        auto clip = std::make_shared<AudioClip>();
        clip->samples.assign(2000, 0.0f);
        clip->samples.resize(48000, 0.5f);
        AudioMixer::PlayDesc desc;
        desc.oneShot = true;
        // With a limit of one, the second `Play` has to cut the first voice.
        desc.maxVoicesOfClip = 1;
        mixer.Play(3, clip, desc);
        std::vector<float> out(2 * 3000);
        mixer.Mix(out.data(), 3000);
        // The last frame before the cut, well inside the steady part: a cut without a fade would
        // step by the whole 0.5 from here.
        ASSERT_NEAR(out[2 * 2999], 0.5f, 1e-4f);
        if (replaced)
            mixer.Play(3, clip, desc);
        else
            mixer.Stop(3, true);
        std::vector<float> after(2 * 1000);
        mixer.Mix(after.data(), 1000);
        // Begins with the step across the two buffers, since that is where the voice is cut; a
        // loop over `after` alone would miss it.
        float step = std::fabs(after[0] - out[2 * 2999]);
        for (int i = 1; i < 1000; ++i) step = std::max(step, std::fabs(after[2 * i] - after[2 * (i - 1)]));
        EXPECT_LT(step, 0.05f) << (replaced ? "replaced" : "stopped");
        EXPECT_GT(after[2 * 10], 0.3f) << "still sounding just after";
        // Exactly zero, because the newer voice is still in its 2,000 silent frames.
        EXPECT_EQ(after[2 * (AudioMixer::kFadeFrames + 2)], 0.0f) << "silent within its fade";
        EXPECT_GE(AudioMixer::kFadeFrames, AudioClip::kSampleRate * 5 / 1000) << "at least 5 ms";
    }
}

TEST(AudioMixer, PitchPlaysFasterAndHigher) {
    AudioMixer mixer;
    auto ramp = std::make_shared<AudioClip>();
    // Sample `i` has the value `i / 1000`, so an output value tells which position of the clip was
    // read.
    for (int i = 0; i < 1000; ++i) ramp->samples.push_back(static_cast<float>(i) / 1000.0f);
    AudioMixer::PlayDesc desc;
    desc.pitch = 2.0f;
    mixer.Play(1, ramp, desc);
    std::vector<float> out(2 * 10);
    mixer.Mix(out.data(), 10);
    EXPECT_NEAR(out[2 * 5], 0.010f, 1e-6f);  // frame 5 reads sample 10
    desc.pitch = 0.5f;
    mixer.Play(2, ramp, desc);
    // Drops the voice at double speed too, whose ramp would otherwise add to the sum, and lets the
    // slow one start again from sample 0.
    mixer.StopAll();
    mixer.Play(2, ramp, desc);
    mixer.Mix(out.data(), 10);
    EXPECT_NEAR(out[2 * 3], 0.0015f, 1e-6f);  // halfway between samples 1 and 2
    // Together with the 10 frames just mixed this makes exactly 2,000.
    mixer.Advance(1990);
    EXPECT_EQ(mixer.voiceCount(), 0u);  // 1000 samples at half speed last 2000 frames
}

TEST_F(AudioSourceTest, PlayCutsThePreviousClipAndOneShotsPlayOnTop) {
    ASSERT_TRUE(AudioSystem::Of(engine).silent());
    source->clip.asset = impact;
    source->Play();
    // Six frames come to 0.1 s of playing time.
    Frames(6);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);

    source->PlayOneShot(launch);
    source->PlayOneShot(launch, 0.5f);
    EXPECT_EQ(source->voiceCount(), 3);
    // A new clip replaces the playing one from its start; the one-shots go on.
    source->clip.asset = AudioClip::LoadAsset("synth/impact2");
    source->Play();
    EXPECT_EQ(source->voiceCount(), 3);
    EXPECT_EQ(source->playingClip(), source->clip.Get());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);

    // Each sound ends after its own length, on the frame clock.
    RunFor(source->clip->length() + 0.02f);
    EXPECT_EQ(source->playingClip(), nullptr);
    // Holds because `launch` is longer than the second impact by more than the extra 0.02 s.
    EXPECT_EQ(source->voiceCount(), 2);
    RunFor(launch->length());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StoppingAndHidingTheSourceSilencesEverything) {
    source->clip.asset = launch;
    source->loop = true;
    source->Play();
    source->PlayOneShot(impact);
    // Longer than any synthesized clip, all of which stay under 1 s, so the one-shot is over and
    // what remains is there because it loops.
    RunFor(2.0f);
    EXPECT_EQ(source->voiceCount(), 1);  // the looping clip
    source->PlayOneShot(impact);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    source->object().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->object().SetActive(true);
    // Played again so that there is a looping voice for the destruction to end; it would not run
    // out by itself.
    source->Play();
    engine.Destroy(source->object());
    engine.Step(kFrame);
    // The source is gone with its object, so the mixer is asked instead.
    EXPECT_EQ(AudioSystem::Of(engine).mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, ScenesNameClipsAndPlayOnStart) {
    engine.assets().BuildFromText(R"({"objects": [{"name": "Ball", "components": [
        {"type": "AudioSource", "clip": "synth/click", "playOnAwake": true, "volume": 0.5}]}]})",
                                  "ball.json", scene());
    auto* ball = scene().Find("Ball")->GetComponent<AudioSource>();
    ASSERT_TRUE(ball && ball->clip);
    EXPECT_EQ(ball->clip->name, "click");
    // `playOnAwake` is checked after a first step, not straight after building the scene.
    engine.Step(kFrame);
    EXPECT_TRUE(ball->isPlaying());
    // A button in the scene can sound it on top.
    UiAction click;
    click.target = &ball->object();
    click.method = "PlayOneShot";
    EXPECT_TRUE(UiActions::Invoke(click));
    // The first voice still counts: one frame has passed, and synthesized clips last more than
    // 0.03 s.
    EXPECT_EQ(ball->voiceCount(), 2);
    // One clip object per path.
    EXPECT_EQ(ball->clip.asset, AudioClip::LoadAsset("synth/click"));
    EXPECT_THROW(AudioClip::LoadAsset("synth/laser"), AssetError);
    EXPECT_THROW(AudioClip::LoadAsset("sounds/none.wav"), AssetError);
}

TEST(AudioSystem, OpensTheSdlDeviceOrFallsBackToSilence) {
    // The dummy driver plays nothing and writes no file.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Engine engine(EngineOptions::Headless());
    auto& audio = static_cast<AudioSystem&>(engine.AddModule(std::make_unique<AudioSystem>(engine, true)));
    // Either outcome passes, as a machine may have no usable output; what counts is that the flag
    // and the driver's name agree.
    EXPECT_EQ(audio.silent(), audio.driver() == "silent");
    auto& source = engine.activeScene().CreateObject().AddComponent<AudioSource>();
    source.clip.asset = AudioClip::Synthesize("click");
    source.Play();
    source.Stop();
    EXPECT_FALSE(source.isPlaying());

    // A driver that does not exist leaves the game silent, not broken.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Engine other(EngineOptions::Headless());
    // Declared after its engine and so destroyed before it.
    AudioSystem silent(other, true);
    EXPECT_TRUE(silent.silent());
    EXPECT_TRUE(other.log().Contains("audio: no device opened"));
    // The environment belongs to the whole process, so the made-up driver name must not stay
    // behind for tests that run later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
