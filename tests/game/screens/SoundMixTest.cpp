// What a player hears over whole levels: the game's own clips, played by its own events, mixed as a
// device would play them. A step from one sample to the next is heard as a click, except in a
// voice's first milliseconds, where it is the sound's own attack.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/flow/SaveLoadManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "tests/game/play/PlayFixture.h"

using namespace Pelk;

namespace {

struct MixRun {
    int level;
    /// Its recorded input, or else a plain hold (which loses from level 3 on).
    bool recorded;
};

struct Heard {
    std::string result;
    float peak = 0.0f;
    /// The largest step outside the first 5 ms of every voice, and where it came (seconds).
    float step = 0.0f;
    double stepAt = 0.0;
    int voices = 0;
};

class SoundMixTest : public PlayTesting::PlayTest, public ::testing::WithParamInterface<MixRun> {
  protected:
    Heard Play(const MixRun& run) {
        for (int i = 1; i < run.level; ++i) SaveLoadManager::IncreaseLevel();
        AudioSystem& audio = AudioSystem::Of(engine);
        std::vector<float> mix;
        EXPECT_TRUE(audio.RenderInto(&mix));
        LoadGame();
        if (run.recorded) {
            PlayInput("level" + std::to_string(run.level));
        } else {
            StartAutoplay(engine);
        }
        // Frames where a voice starts: it starts with the first sample mixed in that frame.
        std::vector<std::size_t> starts;
        std::set<std::uint64_t> seen;
        RunUntil(
            [&] {
                for (const AudioMixer::VoiceState& v : audio.mixer().Voices())
                    if (seen.insert(v.id).second)
                        starts.push_back(mix.size() / 2 -
                                         static_cast<std::size_t>(v.time * AudioClip::kSampleRate));
                return CurrentGameStatus().finished;
            },
            30.0f);
        RunFor(2.0f);  // the sting
        audio.RenderInto(nullptr);

        Heard h;
        h.result = CurrentGameStatus().result;
        h.voices = static_cast<int>(starts.size());
        const std::size_t attack = AudioClip::kSampleRate * 5 / 1000;
        std::vector<bool> inAttack(mix.size() / 2, false);
        for (std::size_t s : starts)
            for (std::size_t f = s; f < std::min(s + attack, inAttack.size()); ++f) inAttack[f] = true;
        for (std::size_t f = 0; f < inAttack.size(); ++f) {
            for (int c = 0; c < 2; ++c) {
                const float x = mix[2 * f + static_cast<std::size_t>(c)];
                h.peak = std::max(h.peak, std::fabs(x));
                if (f == 0 || inAttack[f]) continue;
                const float step = std::fabs(x - mix[2 * (f - 1) + static_cast<std::size_t>(c)]);
                if (step > h.step) {
                    h.step = step;
                    h.stepAt = static_cast<double>(f) / AudioClip::kSampleRate;
                }
            }
        }
        return h;
    }
};

TEST_P(SoundMixTest, PlaysWithoutClicksAndUnderMinusOneDecibel) {
    const MixRun run = GetParam();
    Heard h = Play(run);
    EXPECT_EQ(h.result, run.recorded ? "success" : "fail");
    EXPECT_GT(h.voices, 10) << "the level is heard";
    EXPECT_GT(h.peak, 0.01f);
    EXPECT_LE(20.0f * std::log10(h.peak), -1.0f) << "peak in dBFS";
    EXPECT_LE(h.step, 0.05f) << "a step at " << h.stepAt << " s";
}

INSTANTIATE_TEST_SUITE_P(Levels, SoundMixTest,
                         ::testing::Values(MixRun{1, true}, MixRun{8, true}, MixRun{15, true},
                                           MixRun{3, false}),
                         [](const auto& test) {
                             return "Level" + std::to_string(test.param.level) +
                                    (test.param.recorded ? "Recorded" : "PlainHold");
                         });

}  // namespace
