/*
 * Checks the device services through the static facades Prefs, Analytics, Haptics and Culture, and
 * through DeviceServices itself. The facades take no engine, so a test first builds an Engine and
 * calls InstallServices on it. Tests of stored data run several engines one after another on the
 * same data directory, each destroyed before the next opens, to see what outlasts a run. Culture
 * and environment variables belong to the whole process: the engine puts the culture back, the
 * last test its variables.
 */
#include "platform/services/DeviceServices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "platform/Install.h"
#include "platform/core/Log.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ScratchDir.h"

namespace Pelk {
namespace {

namespace fs = std::filesystem;

// Installs in the constructor, when the base class has already made the engine, so test bodies can
// call the facades at once.
class Services : public Testing::EngineTest {
  protected:
    Services() { InstallServices(engine); }
};

TEST_F(Services, FacadesReachTheEnginesServices) {
    EXPECT_EQ(Prefs::GetInt("vibrator", 1), 1);
    Prefs::SetInt("vibrator", 0);
    // The same default of 1 as before the write, so a 0 can only be the stored value.
    EXPECT_EQ(Prefs::GetInt("vibrator", 1), 0);
    EXPECT_TRUE(Prefs::HasKey("vibrator"));

    Analytics::LevelStarted("1");
    Analytics::LevelFinished(true, 0.0f, "1");
    EXPECT_EQ(DeviceServices::Current().analytics().reports().size(), 2u);

    // Headless: no haptic device.
    EXPECT_FALSE(Haptics::IsSupported());
    // Active is a setting apart from support: it is on even though there is no device.
    EXPECT_TRUE(Haptics::IsActive());
    InstallServices(engine);  // a second install changes nothing
    // If the second install had replaced the preferences, the default of 1 would come back here.
    EXPECT_EQ(Prefs::GetInt("vibrator", 1), 0);
}

TEST_F(Services, HapticsPlayOnlyWhenSupportedAndActive) {
    struct Case {
        bool supported;
        bool active;
        bool plays;
    };
    for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        // Each call puts in a fresh recording device, so the count of played effects starts at 0
        // in every case.
        RecordingHaptics& device = DeviceServices::Current().haptics().Record(c.supported);
        Haptics::SetActive(c.active);
        EXPECT_EQ(Haptics::IsSupported(), c.supported);
        Haptics::Play(HapticKind::LightImpact);
        ASSERT_EQ(device.played.size(), c.plays ? 1u : 0u) << c.supported << c.active;
    }
    // Arguments, and kinds the game passes through unchanged, arrive as given.
    RecordingHaptics& device = DeviceServices::Current().haptics().Record();
    Haptics::SetActive(true);
    // 42 stands for a kind without special handling; the number, both flags and the index 3 have
    // to reach the device as they are.
    Haptics::Play(static_cast<HapticKind>(42), true, true, nullptr, 3);
    ASSERT_EQ(device.played.size(), 1u);
    EXPECT_EQ(static_cast<int>(device.played[0].kind), 42);
    EXPECT_TRUE(device.played[0].fallbackToVibration);
    EXPECT_TRUE(device.played[0].rumbleControllers);
    EXPECT_EQ(device.played[0].controllerIndex, 3);

    // The base engine can be used by itself: it accepts Play, does nothing visible and reports no
    // support.
    HapticEngine none;
    none.Play(HapticKind::HeavyImpact);
    EXPECT_FALSE(none.IsSupported());
}

TEST(DeviceServices, FacadesNeedInstalledServices) {
    Engine engine(EngineOptions::Headless());
    // An engine alone is not enough: without InstallServices the facade throws instead of
    // returning a default.
    EXPECT_THROW((void)Prefs::GetInt("levels"), std::logic_error);
}

TEST(DeviceServices, EngineSetsItsCultureAndPutsBackThePreviousOne) {
    // A known culture to return to, which both blocks below rely on.
    Culture::SetCurrent("en-US");
    {
        EngineOptions o = EngineOptions::Headless();
        o.locale = "de-DE";
        Engine engine(o);
        InstallServices(engine);
        EXPECT_EQ(Culture::Current().name(), "de-DE");
        // German groups digits with dots, and N0 rounds to no decimals: 1234567.8 becomes
        // 1.234.568.
        EXPECT_EQ(Culture::Current().FormatNumber(1234567.8, "N0"), "1.234.568");
    }
    EXPECT_EQ(Culture::Current().name(), "en-US");
    {
        EngineOptions o = EngineOptions::Headless();
        o.locale = "xx-nowhere";
        Engine engine(o);
        InstallServices(engine);
        // An unknown locale does not stop the engine; the culture stays as it was and the log
        // names the locale.
        EXPECT_EQ(Culture::Current().name(), "en-US");
        EXPECT_TRUE(engine.log().Contains("xx-nowhere"));
    }
}

TEST(DeviceServices, TheAnswerToSharingStatisticsIsStoredAndAnUnansweredRunWritesNothing) {
    Testing::ScratchDir scratch("pelk-services");
    EngineOptions o = EngineOptions::Headless();
    // With preferences in memory the answer would be lost between the runs.
    o.inMemoryPrefs = false;
    o.dataDir = scratch / "data";
    std::string outbox = scratch / "data/analytics.ndjson";
    // One call is one whole run. The engine is destroyed on return, so the next call knows only
    // what is on disk.
    auto play = [&](const std::string& option) {
        o.analyticsConsent = option;
        Engine engine(o);
        InstallServices(engine);
        Analytics::SessionStarted();
        Analytics::LevelStarted("1");
        return Analytics::Consent();
    };
    EXPECT_EQ(play(""), AnalyticsConsent::NotAsked);
    EXPECT_FALSE(fs::exists(outbox));
    EXPECT_EQ(play("no"), AnalyticsConsent::Refused);
    EXPECT_FALSE(fs::exists(outbox));
    // The stored no holds for a run without the option.
    EXPECT_EQ(play(""), AnalyticsConsent::Refused);
    EXPECT_FALSE(fs::exists(outbox));
    // A new answer on the command option replaces the stored no.
    EXPECT_EQ(play("yes"), AnalyticsConsent::Granted);
    ASSERT_TRUE(fs::exists(outbox));
    EXPECT_EQ(play(""), AnalyticsConsent::Granted);
    {
        Engine engine(o);
        InstallServices(engine);
        // The last run left the option empty, so this engine starts from the stored yes.
        // Withdrawing it must delete the existing outbox as well as store the answer.
        Analytics::SetConsent(false);
        EXPECT_FALSE(fs::exists(outbox));
        // The default of -1 tells a stored no, 0, from a missing key.
        EXPECT_EQ(Prefs::GetInt(Analytics::kConsentKey, -1), 0);
    }
}

TEST(DeviceServices, FilesGoToTheDataDirectory) {
    Testing::ScratchDir scratch("pelk-services");
    std::string dir = scratch.str();
    EngineOptions o = EngineOptions::Headless();
    o.inMemoryPrefs = false;
    o.dataDir = dir + "/data";
    o.locale = "en-US";
    // Without consent no outbox would be written, and the size check below would have no file.
    o.analyticsConsent = "yes";
    {
        Engine engine(o);
        InstallServices(engine);
        Prefs::SetInt("levels", 5);
        Analytics::LevelStarted("6");
    }
    EXPECT_TRUE(fs::exists(dir + "/data/prefs.sqlite3"));
    EXPECT_GT(fs::file_size(dir + "/data/analytics.ndjson"), 0u);
    {
        Engine engine(o);
        InstallServices(engine);
        EXPECT_EQ(Prefs::GetInt("levels"), 5);
    }
}

TEST(DeviceServices, UserDataDirectoryFollowsXdgThenHome) {
    // Copies, because setenv may overwrite what getenv points to. An empty optional keeps an unset
    // variable apart from an empty one.
    std::optional<std::string> xdg, home;
    if (const char* v = std::getenv("XDG_DATA_HOME")) xdg = v;
    if (const char* v = std::getenv("HOME")) home = v;

    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/home/p", 1);
    // A directory given by the caller wins over both variables.
    EXPECT_EQ(DeviceServices::UserDataDir("/given"), "/given");
    EXPECT_EQ(DeviceServices::UserDataDir(""), "/x/data/pelk-launch");
    // A relative XDG path does not count, so the choice falls through to HOME, just as when the
    // variable is unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(DeviceServices::UserDataDir(""), "/home/p/.local/share/pelk-launch");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DeviceServices::UserDataDir(""), "/home/p/.local/share/pelk-launch");

    // EXPECT does not leave the test on a failure, so these lines run even then and later tests
    // get their environment back.
    xdg ? (void)setenv("XDG_DATA_HOME", xdg->c_str(), 1) : (void)unsetenv("XDG_DATA_HOME");
    home ? (void)setenv("HOME", home->c_str(), 1) : (void)unsetenv("HOME");
}

}  // namespace
}  // namespace Pelk
