/*
 * Checks the objects that outlive scene loads and the two services tied to them, vibration and
 * game time. The first Vibrator and AnalyticsHandler move to the persistent scene, and each later
 * load brings copies that must give way to them. The vibration switch lives in two places, the
 * stored "vibrator" value and the flag in Haptics, and the tests check that a load or a switch
 * brings them into line.
 */
#include <gtest/gtest.h>

#include "game/flow/AnalyticsHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/flow/Vibrator.h"
#include "platform/services/PrefsStore.h"
#include "platform/window/Application.h"
#include "tests/game/flow/FlowFixture.h"

using Pelk::HapticKind;
using Pelk::Prefs;

namespace {

class KeepAlive : public FlowTesting::FlowTest {
  protected:
    int CountNamed(const std::string& name) {
        int n = 0;
        // Looks in both scenes, since a keeper sits in the persistent one and a surplus copy could
        // be in either. Roots already marked for destruction are left out.
        for (Pelk::Scene* s : {&engine.activeScene(), &engine.persistentScene()})
            for (auto& root : s->roots())
                if (root->name == name && !root->destroyPending()) ++n;
        return n;
    }
};

TEST_F(KeepAlive, TheFirstInstancesSurviveLoadsAndLaterCopiesRemoveThemselves) {
    engine.LoadSceneNow("KeepAlive");
    Vibrator* vibrator = Vibrator::I.Get();
    AnalyticsHandler* analytics = AnalyticsHandler::instance.Get();
    ASSERT_NE(vibrator, nullptr);
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(vibrator->object().scene(), &engine.persistentScene());
    // Moving the keepers out of the scene while it is being created skips none of the rest.
    ASSERT_NE(engine.activeScene().Find("Level stuff"), nullptr);
    EXPECT_TRUE(engine.activeScene().Find("Level stuff")->activeInHierarchy());

    // Comparing the pointers as well as the counts shows that the old instance stayed, rather than
    // a new one taking its place.
    for (int load = 0; load < 2; ++load) {
        engine.LoadSceneNow("KeepAlive");
        Frames(1);
        EXPECT_EQ(CountNamed("Haptics"), 1);
        EXPECT_EQ(CountNamed("Analytics"), 1);
        EXPECT_EQ(Vibrator::I.Get(), vibrator);
        EXPECT_EQ(AnalyticsHandler::instance.Get(), analytics);
    }
}

TEST_F(KeepAlive, TheStoredSwitchSetsTheHapticsFlagAtProgramStart) {
    for (bool stored : {true, false}) {
        Pelk::Engine fresh(Options());
        Pelk::InstallDefaultModules(fresh);
        // For the true case nothing is written, so vibration has to be on by default.
        if (!stored) Prefs::SetInt("vibrator", 0);
        // Starts from the opposite value, so only the load can make the check pass.
        Pelk::Haptics::SetActive(!stored);
        fresh.LoadSceneNow("KeepAlive");
        EXPECT_EQ(Pelk::Haptics::IsActive(), stored);
    }
}

TEST_F(KeepAlive, SwitchingVibrationStoresItAndSetsTheFlagAtOnce) {
    engine.LoadSceneNow("KeepAlive");
    Vibrator::EnableVibration(false);
    // The fallback of -1 tells a stored 0 from a value that was never written.
    EXPECT_EQ(Prefs::GetInt("vibrator", -1), 0);
    EXPECT_FALSE(Pelk::Haptics::IsActive());
    Vibrator::ChangeVibrationStatus();
    EXPECT_EQ(Prefs::GetInt("vibrator", -1), 1);
    EXPECT_TRUE(Pelk::Haptics::IsActive());
}

TEST_F(KeepAlive, HapticsPlayOnlyOnADeviceThatSupportsThem) {
    engine.LoadSceneNow("KeepAlive");
    Pelk::RecordingHaptics& none = services().haptics().Record(false);
    Vibrator::Haptic(HapticKind::LightImpact);
    EXPECT_TRUE(none.played.empty());

    // A device with support gets the request once, with neither fallback vibration nor controller
    // rumble asked for.
    Pelk::RecordingHaptics& device = services().haptics().Record(true);
    Vibrator::Haptic(HapticKind::LightImpact);
    ASSERT_EQ(device.played.size(), 1u);
    EXPECT_EQ(device.played[0].kind, HapticKind::LightImpact);
    EXPECT_FALSE(device.played[0].fallbackToVibration);
    EXPECT_FALSE(device.played[0].rumbleControllers);
    EXPECT_EQ(device.played[0].host, nullptr);
    EXPECT_EQ(device.played[0].controllerIndex, -1);

    // The switch gates through the service's flag.
    Vibrator::EnableVibration(false);
    Vibrator::Haptic(HapticKind::HeavyImpact);
    EXPECT_EQ(device.played.size(), 1u);
}

TEST_F(KeepAlive, HidingTheGameStopsGameTimeAndShowingItRunsItAgain) {
    engine.LoadSceneNow("KeepAlive");
    Pelk::Application::SetVisible(false);
    EXPECT_EQ(engine.timeScale(), 0.0f);
    double before = engine.time();
    Frames(10);
    EXPECT_EQ(engine.time(), before);
    Pelk::Application::SetVisible(true);
    EXPECT_EQ(engine.timeScale(), 1.0f);
    Frames(10);
    // The start value is from before hiding, so the ten hidden frames must have added nothing:
    // only 10 / 64 = 0.15625 s has passed.
    EXPECT_NEAR(engine.time() - before, 10 * kFrame, 1e-6);
}

}  // namespace
