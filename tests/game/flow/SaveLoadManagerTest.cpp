/*
 * Checks progress saving from both sides: values go in through the static SaveLoadManager calls
 * and are read back as raw integers from Prefs, or are planted in Prefs and read through the
 * manager. That pins the literal key names and the stored encoding, so renaming a key fails here
 * just as it would orphan existing saves. The first test needs a store that holds none of these
 * keys.
 */
#include "game/flow/SaveLoadManager.h"

#include <gtest/gtest.h>

#include "platform/services/PrefsStore.h"
#include "tests/game/flow/FlowFixture.h"

using Pelk::Prefs;

namespace {

using ProgressStore = FlowTesting::FlowTest;

TEST_F(ProgressStore, AFreshStoreReadsAsTheFirstLevelWithVibrationOn) {
    EXPECT_EQ(SaveLoadManager::GetLevel(), 0);
    EXPECT_EQ(SaveLoadManager::GetCoin(), 0);
    EXPECT_TRUE(SaveLoadManager::HasVibration());
    EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(0));
    // Reading writes nothing.
    EXPECT_FALSE(Prefs::HasKey("levels"));
    EXPECT_FALSE(Prefs::HasKey("vibrator"));
}

TEST_F(ProgressStore, LevelAndCoinsAreReadModifyWriteSums) {
    for (int i = 0; i < 3; ++i) SaveLoadManager::IncreaseLevel();
    EXPECT_EQ(Prefs::GetInt("levels"), 3);
    EXPECT_EQ(SaveLoadManager::GetLevel(), 3);

    SaveLoadManager::AddCoin(5);
    SaveLoadManager::AddCoin(-7);
    EXPECT_EQ(Prefs::GetInt("coins"), -2);

    // Plain 32-bit sums wrap rather than stop.
    Prefs::SetInt("coins", 2147483647);
    SaveLoadManager::AddCoin(1);
    // 2147483648 does not fit an int literal, hence the lowest value written as a subtraction.
    EXPECT_EQ(SaveLoadManager::GetCoin(), -2147483647 - 1);
}

TEST_F(ProgressStore, TheVibrationSwitchFlipsAndOnlyOneMeansOn) {
    SaveLoadManager::ChangeVibrationStatus();
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs::GetInt("vibrator", -1), 0);
    EXPECT_FALSE(SaveLoadManager::HasVibration());
    SaveLoadManager::ChangeVibrationStatus();
    EXPECT_EQ(Prefs::GetInt("vibrator", -1), 1);

    SaveLoadManager::SetVibrationStatus(true);
    EXPECT_EQ(Prefs::GetInt("vibrator", -1), 1);

    Prefs::SetInt("vibrator", 7);
    EXPECT_FALSE(SaveLoadManager::HasVibration());
    // 7 reads as off, so the flip stores 1.
    SaveLoadManager::ChangeVibrationStatus();
    EXPECT_EQ(Prefs::GetInt("vibrator", -1), 1);
}

TEST_F(ProgressStore, PrizeFlagsAreKeyedByTheirIndexInDecimal) {
    SaveLoadManager::SetPrizeTaken(2);
    EXPECT_EQ(Prefs::GetInt("priozes_2"), 1);
    EXPECT_TRUE(SaveLoadManager::HasPrizeTaken(2));
    // 20 starts with the same digit as 2, so matching keys by prefix would fail here.
    EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(20));

    SaveLoadManager::SetPrizeTaken(12);
    SaveLoadManager::SetPrizeTaken(-3);
    EXPECT_EQ(Prefs::GetInt("priozes_12"), 1);
    EXPECT_EQ(Prefs::GetInt("priozes_-3"), 1);

    Prefs::SetInt("priozes_4", 2);
    EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(4));
}

}  // namespace
