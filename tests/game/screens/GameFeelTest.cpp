// Sound, haptics and the coin balance in the real game scene: what the player hears and keeps.

#include <algorithm>
#include <cmath>
#include <string>

#include "game/course/Breakable.h"
#include "game/course/FinishTrigger.h"
#include "game/course/Gate.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoadManager.h"
#include "game/flow/WrappingAdd.h"
#include "game/launch/CharController.h"
#include "game/screens/CameraDirector.h"
#include "game/screens/CoinCounter.h"
#include "game/screens/GameFeel.h"
#include "game/screens/HandMarker.h"
#include "game/screens/LevelTheme.h"
#include "game/screens/PrizeHandler.h"
#include "game/screens/SoundBoard.h"
#include "game/screens/SwitchIcon.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/services/HapticEngine.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "tests/game/play/PlayFixture.h"

using namespace Pelk;
using Sound = SoundBoard::Sound;

namespace {

// Drives the real scene through taps, recorded input and direct cue calls, then reads the results
// from the mixer's voices, the haptic recorder, the stored preferences and the scene's objects.
// Stored values are set before the scene loads when the scene has to start from them. Sound is
// judged by the voices the mixer counts, since the device under test is silent. Voices, haptic
// records and static game flags carry over between steps, so the tests clear the mixer, compare
// totals or reset the flags where that matters.
class GameFeelTest : public PlayTesting::PlayTest {
  protected:
    // Recording starts before the test body loads a scene and is not reset afterwards, so Played
    // counts over the whole test.
    GameFeelTest() { haptics = &services().haptics().Record(true); }
    /// Every T of the active scene, hidden ones too.
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (const auto& root : engine.activeScene().roots()) root->GetComponentsInChildren(out, true);
        return out;
    }
    AudioMixer& mixer() { return AudioSystem::Of(engine).mixer(); }
    // Counts what sounds now, not what was ever started. A voice drops out once its clip has run
    // its length, so the count is read soon after the cue.
    std::size_t Voices(Sound s) { return mixer().VoiceCountOf(SoundBoard::I->ClipOf(s)); }
    UiButton& Button(const char* name) {
        for (UiButton* b : All<UiButton>())
            if (b->object().name == name) return *b;
        // Throwing fails the test with the name that was looked for; the callers use the returned
        // reference without a check.
        throw std::runtime_error(std::string("no button ") + name);
    }
    // Finds the strike through the SwitchIcon that owns it, so an object of that name which no
    // switch uses is not found. Switches without a strike are skipped.
    SceneObject& Named(const char* name) {
        for (SwitchIcon* s : All<SwitchIcon>())
            if (s->strike && s->strike->name == name) return *s->strike;
        throw std::runtime_error(std::string("no strike ") + name);
    }
    long Played(HapticKind kind) {
        return std::count_if(haptics->played.begin(), haptics->played.end(),
                             [&](const HapticRequest& r) { return r.kind == kind; });
    }
    // Returns the status even when 30 seconds pass without an end, so callers assert the result
    // before they parse the score.
    GameStatus PlayOut() {
        RunUntil([] { return CurrentGameStatus().finished; }, 30.0f);
        return CurrentGameStatus();
    }
    RecordingHaptics* haptics = nullptr;
};

TEST_F(GameFeelTest, TheSoundSwitchIsStoredUnderItsOwnKeyAndSilencesTheGame) {
    OpenMenu();
    ASSERT_TRUE(AudioSystem::Of(engine).silent());
    EXPECT_TRUE(SaveLoadManager::HasSound());
    EXPECT_FALSE(Named("Sound Strike").activeSelf());

    Tap(Button("Sound Button"));
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Prefs::GetInt(SaveLoadManager::KEY_SOUND, -1), 0);
    EXPECT_TRUE(Named("Sound Strike").activeSelf()) << "the off state is struck through";
    EXPECT_FALSE(Named("Vibration Strike").activeSelf());
    // Drops whatever is still sounding, so the zero below speaks for these two cues alone.
    mixer().StopAll();
    GameFeel::OnPress();
    GameFeel::OnSwing();
    EXPECT_EQ(mixer().voiceCount(), 0u) << "nothing sounds while the switch is off";

    // Kept across a reload, as the player left it.
    engine.LoadSceneNow("Game");
    RunFor(0.5f);
    EXPECT_TRUE(Named("Sound Strike").activeSelf());
    GameFeel::OnPress();
    EXPECT_EQ(mixer().voiceCount(), 0u);

    // On again: the silent device still runs and counts each voice for its length.
    Tap(Button("Sound Button"));
    EXPECT_EQ(Prefs::GetInt(SaveLoadManager::KEY_SOUND, -1), 1);
    // The tap that turns sound on is itself heard, so the setting has to be on by the time its
    // click is asked for.
    EXPECT_EQ(Voices(Sound::Click), 1u);
    RunFor(0.2f);
    EXPECT_EQ(Voices(Sound::Click), 0u);

    // The vibration switch beside it strikes its own icon and leaves the sound key alone.
    Tap(Button("Vibration Button"));
    EXPECT_TRUE(Named("Vibration Strike").activeSelf());
    EXPECT_FALSE(Named("Sound Strike").activeSelf());
    EXPECT_EQ(Prefs::GetInt(SaveLoadManager::KEY_VIBRATION, -1), 0);
    EXPECT_EQ(Prefs::GetInt(SaveLoadManager::KEY_SOUND, -1), 1);
}

TEST_F(GameFeelTest, TheFourProgressKeysKeepTheirValuesAndDefaults) {
    // These strings name the progress already stored on a player's device. Changing one, even its
    // spelling, would make saved progress read as its default, so they are compared with literals.
    EXPECT_STREQ(SaveLoadManager::KEY_LEVEL, "levels");
    EXPECT_STREQ(SaveLoadManager::KEY_COIN, "coins");
    EXPECT_STREQ(SaveLoadManager::KEY_VIBRATION, "vibrator");
    EXPECT_STREQ(SaveLoadManager::KEY_PRIZES, "priozes_");
    EXPECT_STRNE(SaveLoadManager::KEY_SOUND, SaveLoadManager::KEY_VIBRATION);
    EXPECT_EQ(SaveLoadManager::GetLevel(), 0);
    EXPECT_EQ(SaveLoadManager::GetCoin(), 0);
    EXPECT_TRUE(SaveLoadManager::HasVibration());
    EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(0));
    SaveLoadManager::ChangeSoundStatus();
    SaveLoadManager::ChangeSoundStatus();
    SaveLoadManager::SetSoundStatus(false);
    // Neither reading the defaults nor switching the sound may create a progress key. The last one
    // is the prize prefix followed by the prize index 0.
    for (const char* key : {"levels", "coins", "vibrator", "priozes_0"})
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
    // Like the vibration switch, anything but 1 reads as off.
    Prefs::SetInt(SaveLoadManager::KEY_SOUND, 7);
    EXPECT_FALSE(SaveLoadManager::HasSound());
    // The toggle starts from what the setting reads as: 7 reads as off, so the change turns it on
    // and stores 1.
    SaveLoadManager::ChangeSoundStatus();
    EXPECT_EQ(Prefs::GetInt(SaveLoadManager::KEY_SOUND), 1);
}

TEST_F(GameFeelTest, AGateChimesHigherAsTheCounterGrowsAndTicksTheHaptics) {
    StartLevel();
    std::vector<Gate*> gates = All<Gate>();
    auto adder =
        std::find_if(gates.begin(), gates.end(), [](Gate* g) { return g->type == Gate::opType::Addition; });
    auto multiplier =
        std::find_if(gates.begin(), gates.end(), [](Gate* g) { return g->type == Gate::opType::Multiply; });
    ASSERT_NE(adder, gates.end());
    ASSERT_NE(multiplier, gates.end());
    CharController& c = *level().lsChars.front();
    // A body part of a waiting character is handed to the gate directly. No flight is needed, and
    // the counter before each hit can be chosen freely.
    Collider& part = *c.ragdollChar->transform().Find("mixamorig:Hips")->object().GetComponent<Collider>();

    float last = 0.0f;
    for (int before : {0, 3, 14, 60}) {
        c.year = before;
        mixer().StopAll();
        (*adder)->OnTriggerEntered(part);
        ASSERT_EQ(Voices(Sound::GateAdd), 1u);
        float pitch = mixer().Voices().front().pitch;
        EXPECT_GT(pitch, last) << "counter " << c.year;
        // The expected pitch is worked out from the counter after the hit, so the chime must
        // follow the new count and not the one held in before.
        EXPECT_FLOAT_EQ(pitch, GameFeel::ChimePitch(c.year));
        last = pitch;
        RunFor(0.35f);  // the gate takes a hit again
    }
    mixer().StopAll();
    (*multiplier)->OnTriggerEntered(part);
    EXPECT_EQ(Voices(Sound::GateMultiply), 1u) << "a multiplying gate has a chime of its own";
    EXPECT_EQ(Voices(Sound::GateAdd), 0u);
    // Four hits on the adding gate and one on the multiplying gate make five ticks.
    EXPECT_EQ(Played(HapticKind::LightImpact), 5);

    // With vibration off the gates tick no more.
    SaveLoadManager::SetVibrationStatus(false);
    // Waits until the gate takes a hit again, so a missing sixth tick is the switch's doing and
    // not the gate's pause.
    RunFor(0.35f);
    (*multiplier)->OnTriggerEntered(part);
    EXPECT_EQ(haptics->played.size(), 5u);

    // Once the level is lost, characters still in flight chime softly under the fail sting.
    mixer().StopAll();
    (*adder)->OnTriggerEntered(part);
    ASSERT_EQ(Voices(Sound::GateAdd), 1u);
    // The volume while the level runs serves as the measure: after the failure the same gate must
    // chime at less than half of it, whatever the mix's absolute level.
    float running = mixer().Voices().front().volume;
    GameManager::OnLevelFailed();
    RunFor(0.35f);
    mixer().StopAll();
    (*adder)->OnTriggerEntered(part);
    ASSERT_EQ(Voices(Sound::GateAdd), 1u);
    EXPECT_LT(mixer().Voices().front().volume, 0.5f * running);

    // The pitch stays within two octaves, however large the counter.
    EXPECT_FLOAT_EQ(GameFeel::ChimePitch(1), 1.0f);
    // Each octave doubles the pitch, so two octaves end at 2 * 2 = 4. Counters below 1 are held at
    // the base pitch of 1.
    EXPECT_FLOAT_EQ(GameFeel::ChimePitch(1 << 30), 4.0f);
    EXPECT_FLOAT_EQ(GameFeel::ChimePitch(-5), 1.0f);
}

TEST_F(GameFeelTest, AStormOfContactsPlaysNoMoreThudsThanTheVoiceLimit) {
    StartLevel();
    Contact hard;
    hard.relativeVelocity = {0.0f, -20.0f, 0.0f};
    Contact soft;
    soft.relativeVelocity = {0.0f, -1.0f, 0.0f};
    std::size_t most = 0;
    // Time moves on only when k is 0, 50 and so on up to 450, so a thousand hits share a handful
    // of frames. The peak is taken after each pair, before a frame can let voices end.
    for (int k = 0; k < 500; ++k) {
        GameFeel::OnPartHit(hard);
        GameFeel::OnPartHit(soft);
        most = std::max(most, Voices(Sound::Thud));
        if (k % 50 == 0) Frames(1);
    }
    // Equal, not merely at most: the storm also has to fill the limit, so thuds that stayed silent
    // would fail here too.
    EXPECT_EQ(most, static_cast<std::size_t>(SoundBoard::VoiceLimit(Sound::Thud)));
    // A graze is silent; a hard hit is loud.
    mixer().StopAll();
    GameFeel::OnPartHit(soft);
    EXPECT_EQ(Voices(Sound::Thud), 0u);
    GameFeel::OnPartHit(hard);
    ASSERT_EQ(Voices(Sound::Thud), 1u);
    EXPECT_FLOAT_EQ(mixer().Voices().front().volume, 1.0f);
    // Parts landing in the same frame would add up in phase into one far louder hit: they sound
    // once; a hit a few frames later still sounds.
    GameFeel::OnPartHit(hard);
    GameFeel::OnPartHit(soft);
    EXPECT_EQ(Voices(Sound::Thud), 1u);
    // Long enough for the next thud to be let through, yet short enough that the first still
    // sounds; the count of 2 needs both.
    Frames(3);
    GameFeel::OnPartHit(hard);
    EXPECT_EQ(Voices(Sound::Thud), 2u);
}

TEST_F(GameFeelTest, ACountUpSteppingEveryFrameTicksAtAnEvenPaceInsteadOfBuzzing) {
    StartLevel();
    const AudioClip* tick = SoundBoard::I->ClipOf(Sound::Tick);
    // A voice at time zero began in the current frame. Counting voices would not do, since a tick
    // from an earlier frame may still be sounding.
    auto started = [&] {
        for (const AudioMixer::VoiceState& v : mixer().Voices())
            if (v.clip == tick && v.time == 0.0f) return true;
        return false;
    };
    int ticks = 0;
    std::vector<float> pitches;
    for (int frame = 0; frame < 60; ++frame) {
        GameFeel::OnCountTick();
        GameFeel::OnCountTick();  // two steps in one frame are one tick
        if (started()) {
            ++ticks;
            pitches.push_back(mixer().Voices().back().pitch);
        }
        Frames(1);
    }
    // A second of steps every frame: about one tick in four frames, never one a frame.
    EXPECT_GE(ticks, 12);
    EXPECT_LE(ticks, static_cast<int>(1.0f / GameFeel::kTickGap) + 1);
    ASSERT_GE(pitches.size(), 2u);
    EXPECT_NE(pitches[0], pitches[1]) << "the ticks alternate like a tick-tock";
    // After a pause the next step ticks at once.
    RunFor(0.5f);
    GameFeel::OnCountTick();
    EXPECT_TRUE(started());
}

// What every shipped clip must be for the mix to sound even: no step at either end (a click),
// no offset, headroom under full scale, and a loudness near the others'.
TEST_F(GameFeelTest, EveryClipIsFadedAtBothEndsWithHeadroomAndALoudnessNearTheOthers) {
    OpenMenu();
    // The bumper's clip is named by its path here; the loop below adds the ones that the sound
    // board holds.
    std::vector<std::shared_ptr<const AudioClip>> clips{AudioClip::LoadAsset("sounds/bumper.wav")};
    // Relies on the sounds being numbered from 0 without gaps and on Coin being the last. A sound
    // added after Coin goes unchecked until this bound moves.
    for (int k = 0; k <= static_cast<int>(Sound::Coin); ++k) {
        const AudioClip* clip = SoundBoard::I->ClipOf(static_cast<Sound>(k));
        ASSERT_NE(clip, nullptr) << k;
        clips.push_back(AudioClip::LoadAsset(clip->path));
    }
    for (const std::shared_ptr<const AudioClip>& clip : clips) {
        const std::vector<float>& s = clip->Samples();
        ASSERT_EQ(clip->channels, 1) << clip->path;
        // Also guards the reads of the first and last sample below, which an empty clip would not
        // have.
        ASSERT_GT(s.size(), 1000u) << clip->path;
        EXPECT_LT(std::fabs(s.front()), 0.01f) << clip->path;
        EXPECT_LT(std::fabs(s.back()), 0.01f) << clip->path;
        double sum = 0.0, peak = 0.0, loudest = 0.0;
        // One twentieth of a second, counted in samples.
        const std::size_t window = AudioClip::kSampleRate / 20;  // 50 ms
        double square = 0.0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            sum += s[i];
            peak = std::max(peak, static_cast<double>(std::fabs(s[i])));
            square += static_cast<double>(s[i]) * s[i];
            // Keeps a running sum of squares instead of adding up each window anew: the sample
            // that enters is added and the one that leaves is taken off. With a window of 3, i = 3
            // adds s[3] and drops s[0], leaving s[1] to s[3].
            if (i >= window) square -= static_cast<double>(s[i - window]) * s[i - window];
            // Taking squares off again can leave a tiny negative rest through rounding, and its
            // root would be NaN, hence the floor at zero. Until the first window is full the sum
            // is still divided by the whole window, as if silence came before the clip.
            loudest = std::max(loudest, std::sqrt(std::max(0.0, square) / static_cast<double>(window)));
        }
        EXPECT_LT(std::fabs(sum / static_cast<double>(s.size())), 0.005) << clip->path << ": offset";
        // A peak of -1 dB is an amplitude of about 0.89 of full scale.
        EXPECT_LE(20.0 * std::log10(peak), -1.0) << clip->path << ": peak";
        // The loudest 50 ms of each clip: within a band, so no clip stands far out of the mix. The
        // band sits low: a mix of several voices must keep its sample steps small (no clicks).
        double db = 20.0 * std::log10(std::max(loudest, 1e-9));
        // As root mean square amplitudes the band runs from about 0.02 to about 0.08 of full
        // scale.
        EXPECT_GE(db, -34.0) << clip->path;
        EXPECT_LE(db, -22.0) << clip->path;
    }
}

TEST_F(GameFeelTest, ACrateThatBreaksSoundsItsBreakOnce) {
    Prefs::SetInt(SaveLoadManager::KEY_LEVEL, 3);  // level 4 has crates
    StartLevel();
    std::vector<Breakable*> crates = All<Breakable>();
    ASSERT_FALSE(crates.empty());
    Breakable& crate = *crates.front();
    Contact hit;
    // A contact made by hand, so no body has to fall on the crate. The assertion on broken()
    // confirms that this speed is enough to break it.
    hit.relativeVelocity = {0.0f, -50.0f, 0.0f};
    hit.points[0].point = crate.transform().position();
    hit.contactCount = 1;
    crate.OnContact(hit);
    ASSERT_TRUE(crate.broken());
    EXPECT_EQ(Voices(Sound::CrateBreak), 1u);
    crate.OnContact(hit);
    EXPECT_EQ(Voices(Sound::CrateBreak), 1u) << "a broken crate breaks no more";
}

TEST_F(GameFeelTest, ABalanceAtThe32BitLimitWrapsAndCountsUpToTheWrappedSum) {
    // One below the largest int, so a score of 2 or more wraps. A score of 10 would give
    // 2147483656 - 4294967296 = -2147483640. A score of 1 would only reach the limit, which the
    // assertion on a negative balance rules out.
    Pelk::Prefs::SetInt(SaveLoadManager::KEY_COIN, 2147483647 - 1);
    LoadGame();
    StartAutoplay(engine);
    GameStatus s = PlayOut();
    ASSERT_EQ(s.result, "success");
    // Plain int addition past the limit is undefined in C++, so the expected sum goes through
    // WrappingAdd as well.
    const int balance = WrappingAdd(2147483647 - 1, std::stoi(s.score));
    ASSERT_LT(balance, 0);
    EXPECT_EQ(SaveLoadManager::GetCoin(), balance);
    RunFor(3.0f);
    EXPECT_EQ(CoinCounter::I->shownBalance(), balance);
}

TEST_F(GameFeelTest, AWonLevelAddsItsScoreToTheCoinsAndCountsTheBalanceUp) {
    LoadGame();
    StartAutoplay(engine);
    GameStatus s = PlayOut();
    ASSERT_EQ(s.result, "success");
    int score = std::stoi(s.score);
    ASSERT_GT(score, 0);
    EXPECT_EQ(SaveLoadManager::GetCoin(), score);
    EXPECT_EQ(Played(HapticKind::Success), 1);
    // The coins are stored in full as the level ends while the number on screen is still climbing,
    // so leaving during the count loses nothing.
    EXPECT_LT(CoinCounter::I->shownBalance(), score) << "counted up from the old balance";
    RunFor(3.0f);
    EXPECT_EQ(CoinCounter::I->shownBalance(), score);
    EXPECT_EQ(CoinCounter::I->successBalance->text, std::to_string(score));

    // The next scene's main menu shows the balance.
    Tap(*ui().GetButtons().nextLevel);
    RunFor(0.5f);
    EXPECT_EQ(CoinCounter::I->menuBalance->text, std::to_string(score));
}

TEST_F(GameFeelTest, ALostLevelKeepsTheCoinsAsTheyWere) {
    // A balance above zero, so a loss that cleared the coins would show as well as one that added
    // to them.
    SaveLoadManager::AddCoin(40);
    // Stored level 2 is one that the autoplay loses; the test depends on that outcome and asserts
    // it below.
    for (int i = 0; i < 2; ++i) SaveLoadManager::IncreaseLevel();
    LoadGame();
    StartAutoplay(engine);
    ASSERT_EQ(PlayOut().result, "fail");
    EXPECT_EQ(SaveLoadManager::GetCoin(), 40);
    EXPECT_EQ(Played(HapticKind::Failure), 1);
    EXPECT_EQ(Played(HapticKind::Success), 0);
}

TEST_F(GameFeelTest, ClaimingAFullPrizeAddsTheBonusWithCoinsFlyingIn) {
    SaveLoadManager::IncreaseLevel();  // level 2 fills the first prize
    LoadGame();
    PlayInput("level2");
    GameStatus s = PlayOut();
    ASSERT_EQ(s.result, "success");
    int score = std::stoi(s.score);
    UiButton& claim = *ui().GetButtons().getPrize;
    ASSERT_TRUE(RunUntil([&] { return claim.object().activeInHierarchy(); }, 6.0f));
    // While the prize waits to be claimed, the button to the next level stays hidden.
    EXPECT_TRUE(ui().GetButtons().nextLevel->object().activeInHierarchy() == false);
    RunFor(1.0f);
    Tap(claim);
    // The bonus is stored at the tap, before the flying coins arrive; the shown balance catches up
    // two seconds later.
    EXPECT_EQ(SaveLoadManager::GetCoin(), score + CoinCounter::I->claimBonus);
    EXPECT_TRUE(SaveLoadManager::HasPrizeTaken(0));
    int flying = 0;
    // All also returns hidden images, so only active coins count as flying.
    for (UiImage* image : All<UiImage>())
        if (image->object().name == "Flying Coin" && image->object().activeSelf()) ++flying;
    EXPECT_GT(flying, 0);
    RunFor(2.0f);
    EXPECT_EQ(CoinCounter::I->shownBalance(), score + CoinCounter::I->claimBonus);
    // A second press takes nothing more.
    PrizeHandler::I->ReceivePrize();
    EXPECT_EQ(SaveLoadManager::GetCoin(), score + CoinCounter::I->claimBonus);
}

TEST_F(GameFeelTest, NothingLaunchesOnceTheLevelHasEnded) {
    StartLevel();
    // The finger goes down and is not lifted in this test, so the wish to throw goes on past the
    // end of the level.
    Down({270.0f, 300.0f});
    RunFor(0.6f);  // the first throw has left, the second character stands ready
    // A character counts as launched while its ragdoll is active; those waiting in the row have
    // theirs switched off.
    auto launched = [&] {
        int n = 0;
        for (CharController* c : All<CharController>()) n += c->ragdollChar->activeSelf() ? 1 : 0;
        return n;
    };
    int before = launched();
    std::size_t row = level().lsChars.size();
    ASSERT_GE(before, 1);
    GameManager::OnLevelFailed();  // a body touches the ground while the press goes on
    // The first throw needed no more than 0.6 seconds, so four seconds leave ample time for
    // another one if the ended level still allowed it.
    RunFor(4.0f);
    EXPECT_EQ(launched(), before);
    EXPECT_EQ(level().lsChars.size(), row);
    EXPECT_EQ(ui().GetActivePanel(), ui().GetPanel().fail.Get());
}

TEST_F(GameFeelTest, TheHandMarkerShowsWhileTheFingerIsDownOnARunningLevelOnly) {
    OpenMenu();
    std::vector<HandMarker*> markers = All<HandMarker>();
    ASSERT_EQ(markers.size(), 1u);
    HandMarker& hand = *markers[0];
    const UiImage& image = *hand.GetComponent<UiImage>();
    EXPECT_EQ(image.color.a, 0.0f) << "not on the main menu";
    Tap(*ui().GetButtons().play);
    RunFor(0.5f);
    EXPECT_EQ(image.color.a, 0.0f) << "nor once PLAY was tapped";

    Down({270.0f, 300.0f});
    RunFor(0.2f);
    EXPECT_EQ(image.color.a, 1.0f) << "under the finger while it aims and throws";
    Up({270.0f, 300.0f});
    Frames(2);
    EXPECT_GT(image.color.a, 0.0f) << "it fades";
    RunFor(0.5f);
    EXPECT_EQ(image.color.a, 0.0f) << "and is gone once the finger has lifted";

    // A press that lasts past the end of the level: gone for the fail panel and its controls.
    Down({270.0f, 300.0f});
    RunFor(0.2f);
    ASSERT_EQ(image.color.a, 1.0f);
    GameManager::OnLevelFailed();
    RunFor(1.0f);
    EXPECT_EQ(ui().GetActivePanel(), ui().GetPanel().fail.Get());
    EXPECT_EQ(image.color.a, 0.0f);
}

TEST_F(GameFeelTest, TheCameraKeepsTheRowInViewThenFramesTheFinishForTheLandings) {
    for (int i = 0; i < 4; ++i) SaveLoadManager::IncreaseLevel();  // level 5: a row of twelve
    LoadGame();
    PlayInput("level5");
    const Camera& camera = *Camera::main();
    // Viewport coordinates run from 0 to 1 across the screen. The depth test comes with them
    // because a point behind the camera can project into the same square.
    auto inView = [&](Vector3 p) {
        const Vector3 v = camera.WorldToViewportPoint(p);
        return v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
    };
    RunFor(0.2f);
    const Vector3 start = camera.transform().position();
    // The whole row while it waits: on the menu and while the burst runs.
    int frames = 0, out = 0;
    // The condition also takes the samples: at each check every waiting character adds one to
    // frames, so a row of twelve adds twelve. It ends once the last one has left the row.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (const Ref<CharController>& c : level().lsChars) {
                ++frames;
                out += !inView(c->transform().position() + Vector3(0.0f, 0.9f, 0.0f));
            }
            return level().lsChars.empty();
        },
        10.0f));
    // One sample in fifty may miss the screen: 1200 samples allow 24, fewer than 50 allow none.
    EXPECT_LE(out, frames / 50) << "waiting characters off the screen";
    // The landings: the finish's floor from above its front, with the gates before it out of the way.
    RunFor(1.0f);
    const FinishTrigger* finish = All<FinishTrigger>().front();
    EXPECT_TRUE(inView(finish->transform().position())) << "the finish in view";
    EXPECT_GT(camera.transform().position().z, start.z + 4.0f) << "gone up the course";
    // A forward y of -1 looks straight down. The two bounds put the view between about 37 and 72
    // degrees below the horizontal.
    EXPECT_GT(camera.transform().forward().y, -0.95f) << "looking down on it, not straight down";
    EXPECT_LT(camera.transform().forward().y, -0.6f) << "from high above";
    ASSERT_EQ(PlayOut().result, "success");
    RunFor(3.0f);
    EXPECT_TRUE(inView(finish->transform().position())) << "the pile stays in view for the panel";
}

TEST_F(GameFeelTest, AShakeJoltsTheCameraAndDiesAwayUnlessTheSwitchIsOff) {
    LoadGame();
    RunFor(0.5f);
    CameraDirector& director = *All<CameraDirector>().front();
    const Vector3 still = Camera::main()->transform().position();
    EXPECT_TRUE(SaveLoadManager::HasShake()) << "on when never set";
    CameraDirector::Shake(1.0f);
    float moved = 0.0f;
    // A shake swings through its resting place, so a single frame could show hardly any shift; the
    // largest one over ten frames is kept.
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        moved = std::max(moved, Vector3::Distance(Camera::main()->transform().position(), still));
    }
    EXPECT_GT(moved, 0.05f) << "it jolts";
    RunFor(1.0f);
    EXPECT_EQ(director.shake(), 0.0f) << "and dies away within a second";
    EXPECT_LT(Vector3::Distance(Camera::main()->transform().position(), still), 1e-3f);
    // Turned off: stored under its own key, and nothing shakes.
    SaveLoadManager::SetShakeStatus(false);
    // The fallback of 1 reads as on, so a 0 here can only come from the stored key.
    EXPECT_EQ(Prefs::GetInt(SaveLoadManager::KEY_SHAKE, 1), 0);
    EXPECT_STREQ(SaveLoadManager::KEY_SHAKE, "shake");
    CameraDirector::Shake(1.0f);
    // Read without running a frame: the request is dropped at once rather than left to die away.
    EXPECT_EQ(director.shake(), 0.0f);
}

TEST_F(GameFeelTest, AGateBetweenTheCameraAndTheFinishGivesWayAtTheLandings) {
    for (int i = 0; i < 14; ++i) SaveLoadManager::IncreaseLevel();  // level 15: gates held high
    LoadGame();
    PlayInput("level15");
    RunFor(0.2f);
    std::vector<Gate*> gates = All<Gate>();
    ASSERT_GE(gates.size(), 2u);
    // Takes the strongest alpha among the renderers that are switched on, and 0 if there are none.
    // A gate therefore counts as gone whether it was faded out or its renderers were turned off.
    auto mostShown = [&](const Gate& g) {
        float a = 0.0f;
        for (Renderer* r : g.object().GetComponentsInChildren<Renderer>())
            if (r->enabled()) a = std::max(a, r->drawnMaterial().color.a);
        return a;
    };
    // While the throws fly through them every gate shows whole, its sign too.
    ASSERT_TRUE(RunUntil([&] { return !ui().lsChar.empty(); }, 20.0f));
    ASSERT_TRUE(RunUntil([&] { return CurrentGameStatus().finished; }, 30.0f));
    int gone = 0;
    for (Gate* g : gates)
        if (mostShown(*g) < 0.05f) {
            ++gone;
            EXPECT_LT(g->text->color.a, 0.05f) << "its sign went with it";
        }
    EXPECT_GT(gone, 0) << "a gate stood before the finish";
    // Strictly fewer than all, so hiding every gate would fail as surely as hiding none.
    EXPECT_LT(gone, static_cast<int>(gates.size())) << "only those in the way";
}

TEST_F(GameFeelTest, TheFailingContactSlowsTimeForABeatAndFlashesTheBodyThatTouched) {
    // Stored level 2, which the autoplay loses by letting a body touch the ground.
    for (int i = 0; i < 2; ++i) SaveLoadManager::IncreaseLevel();
    LoadGame();
    StartAutoplay(engine);
    // Stops as soon as the fail panel is the active one, which is when the beat has just begun.
    // Active does not yet mean visible: its alpha is still 0 further down.
    ASSERT_TRUE(RunUntil([&] { return ui().GetActivePanel() == ui().GetPanel().fail.Get(); }, 20.0f));
    GameFeel& feel = *GameFeel::I;
    EXPECT_TRUE(feel.slowMotion());
    EXPECT_FLOAT_EQ(engine.timeScale(), feel.slowMotionScale);
    ASSERT_NE(feel.markedCharacter(), nullptr) << "the body on the grass belongs to a character";
    std::vector<Renderer*> looks;
    feel.markedCharacter()->ragdollChar->GetComponentsInChildren(looks);
    ASSERT_FALSE(looks.empty());
    EXPECT_EQ(looks.front()->drawnMaterial().color, feel.failMark);
    EXPECT_EQ(Played(HapticKind::Failure), 1);
    // The panel waits for the beat, so it does not cover the body while the beat lasts.
    const int beatFrames = static_cast<int>(feel.slowMotionSeconds * 60.0f);
    engine.RunFrames(beatFrames - 4, kFrame);
    EXPECT_TRUE(feel.slowMotion());
    EXPECT_EQ(ui().GetPanel().fail->alpha, 0.0f) << "the fail panel came over the slow beat";
    // Real time runs out the beat; the fail panel then comes in at the normal pace.
    engine.RunFrames(6, kFrame);
    EXPECT_FALSE(feel.slowMotion());
    EXPECT_FLOAT_EQ(engine.timeScale(), 1.0f);
    RunFor(1.0f);
    EXPECT_FLOAT_EQ(ui().GetPanel().fail->alpha, 1.0f);
    EXPECT_EQ(looks.front()->drawnMaterial().color, feel.failMark) << "it stays marked under the panel";
}

TEST_F(GameFeelTest, LevelTemplatesDressTheCourseInThreeThemes) {
    std::vector<Color> skies;
    // Levels as the player counts them; the stored number is one less, so level 6 is stored as 5.
    for (int shown : {1, 6, 11}) {
        // These flags are static and outlive a scene, so they are cleared before each load to keep
        // one pass from starting in the state of the last.
        GameManager::canStart = false;
        GameManager::isRunning = false;
        Prefs::SetInt(SaveLoadManager::KEY_LEVEL, shown - 1);
        LoadGame();
        Frames(2);
        LevelTheme* theme = level().GetComponent<LevelTheme>();
        ASSERT_NE(theme, nullptr) << "level " << shown;
        ASSERT_TRUE(theme->theme);
        EXPECT_EQ(Camera::main()->backgroundColor, theme->theme->sky) << "level " << shown;
        SceneObject* ground = engine.activeScene().Find("Ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->GetComponent<Renderer>()->drawnMaterial().color, theme->theme->ground);
        // Each sky is compared with all the earlier ones, which covers the pairs 1 and 6, 1 and
        // 11, and 6 and 11. Comparing neighbours alone would let the third theme repeat the first.
        for (const Color& other : skies) EXPECT_NE(other, theme->theme->sky) << "level " << shown;
        skies.push_back(theme->theme->sky);
    }
}

}  // namespace
