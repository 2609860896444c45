#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/Install.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Log.h"
#include "platform/ui/UiActions.h"
#include "tests/support/EngineTest.h"

using namespace Pelk;

namespace {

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
    AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> launch, impact;
};

TEST(AudioClip, MadeSoundsAreAudibleAndTheSameEveryTime) {
    for (const std::string& name : AudioClip::SynthesizedNames()) {
        auto a = AudioClip::Synthesize(name), b = AudioClip::Synthesize(name);
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->samples, b->samples) << name;
        EXPECT_GT(a->length(), 0.03f) << name;
        EXPECT_LT(a->length(), 1.0f) << name;
        float peak = 0;
        for (float s : a->samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.5f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    EXPECT_EQ(AudioClip::Synthesize("laser"), nullptr);
}

TEST(AudioClip, ReadsWavFilesAtTheMixerRate) {
    // One second of a 16-bit mono square wave at 22050 Hz.
    const int rate = 22050, n = rate;
    std::vector<std::uint8_t> wav(44 + 2 * n);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&wav[at], &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&wav[at], &v, 2); };
    std::memcpy(&wav[0], "RIFF", 4);
    put32(4, static_cast<std::uint32_t>(36 + 2 * n));
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, static_cast<std::uint32_t>(2 * n));
    for (int i = 0; i < n; ++i) put16(44 + 2 * i, static_cast<std::uint16_t>((i / 50) % 2 ? 16384 : -16384));

    auto clip = AudioClip::FromWav(wav, "sounds/square.wav");
    EXPECT_EQ(clip->name, "square");
    EXPECT_EQ(clip->channels, 1);
    EXPECT_NEAR(clip->length(), 1.0f, 0.01f);
    // Input sample 46 of the first (negative) half wave, then 92 of the second.
    EXPECT_NEAR(clip->samples[100], -0.5f, 0.05f);
    EXPECT_NEAR(clip->samples[200], 0.5f, 0.05f);

    EXPECT_THROW(AudioClip::FromWav({1, 2, 3}, "sounds/bad.wav"), AssetError);
    try {
        AudioClip::FromWav({1, 2, 3}, "sounds/bad.wav");
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("sounds/bad.wav"), std::string::npos);
    }
}

TEST(AudioMixer, AddsVoicesUpAndDropsThemAtTheirEnd) {
    AudioMixer mixer;
    mixer.Play(1, Constant(0.5f, 0.01f), 0.5f, false, false);
    mixer.Play(2, Constant(0.3f, 0.02f, 2), 1.0f, false, true);
    std::vector<float> out(2 * 480);
    mixer.Mix(out.data(), 480);  // 10 ms: the first voice ends here
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.3f);
    EXPECT_FLOAT_EQ(out[1], 0.25f + 0.3f);
    EXPECT_EQ(mixer.voiceCount(), 1u);
    mixer.Play(3, Constant(0.9f, 1.0f), 1.0f, true, false);
    mixer.Mix(out.data(), 480);
    EXPECT_FLOAT_EQ(out[0], 1.0f);  // clipped
    mixer.Advance(AudioClip::kSampleRate * 3);
    ASSERT_EQ(mixer.voiceCount(), 1u);  // only the looping one is left
    EXPECT_TRUE(mixer.Voices()[0].loop);
    mixer.Stop(3, false);
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayCutsThePreviousClipAndOneShotsPlayOnTop) {
    ASSERT_TRUE(AudioSystem::Of(engine).silent());
    source->clip.asset = impact;
    source->Play();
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
    EXPECT_EQ(source->voiceCount(), 2);
    RunFor(launch->length());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StoppingAndHidingTheSourceSilencesEverything) {
    source->clip.asset = launch;
    source->loop = true;
    source->Play();
    source->PlayOneShot(impact);
    RunFor(2.0f);
    EXPECT_EQ(source->voiceCount(), 1);  // the looping clip
    source->PlayOneShot(impact);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    source->object().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    source->object().SetActive(true);
    source->Play();
    engine.Destroy(source->object());
    engine.Step(kFrame);
    EXPECT_EQ(AudioSystem::Of(engine).mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, ScenesNameClipsAndPlayOnStart) {
    engine.assets().BuildFromText(R"({"objects": [{"name": "Ball", "components": [
        {"type": "AudioSource", "clip": "synth/click", "playOnAwake": true, "volume": 0.5}]}]})",
                                  "ball.json", scene());
    auto* ball = scene().Find("Ball")->GetComponent<AudioSource>();
    ASSERT_TRUE(ball && ball->clip);
    EXPECT_EQ(ball->clip->name, "click");
    engine.Step(kFrame);
    EXPECT_TRUE(ball->isPlaying());
    // A button in the scene can sound it on top.
    UiAction click;
    click.target = &ball->object();
    click.method = "PlayOneShot";
    EXPECT_TRUE(UiActions::Invoke(click));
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
    EXPECT_EQ(audio.silent(), audio.driver() == "silent");
    auto& source = engine.activeScene().CreateObject().AddComponent<AudioSource>();
    source.clip.asset = AudioClip::Synthesize("click");
    source.Play();
    source.Stop();
    EXPECT_FALSE(source.isPlaying());

    // A driver that does not exist leaves the game silent, not broken.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Engine other(EngineOptions::Headless());
    AudioSystem silent(other, true);
    EXPECT_TRUE(silent.silent());
    EXPECT_TRUE(other.log().Contains("audio: no device opened"));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
