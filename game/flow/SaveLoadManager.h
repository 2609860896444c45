#pragma once

#include "platform/core/Component.h"

/// The game's progress on the device: the saved level, the coin balance, the vibration switch and
/// the prize-taken flags, each one integer entry of the preferences store. Nothing is cached:
/// every operation reads or writes the store when it is called.
class SaveLoadManager : public Pelk::Component {
    PELK_COMPONENT(SaveLoadManager)
  public:
    static constexpr const char* KEY_LEVEL = "levels";
    static constexpr const char* KEY_COIN = "coins";
    static constexpr const char* KEY_VIBRATION = "vibrator";
    static constexpr const char* KEY_PRIZES = "priozes_";
    /// The sound switch, beside the vibration one: 1 on (also when absent), anything else off.
    static constexpr const char* KEY_SOUND = "sound";
    /// The screen shake switch: 1 on (also when absent), anything else off.
    static constexpr const char* KEY_SHAKE = "shake";

    /// The saved level: the number of completed levels, 0 on a fresh install. Shown as this + 1.
    [[nodiscard]] static int GetLevel();
    static void IncreaseLevel();
    [[nodiscard]] static int GetCoin();
    /// Adds `add` (which may be negative) to the coin balance, without clamping.
    static void AddCoin(int add);
    /// True when the stored switch is 1 (on when absent); any other value reads as off.
    [[nodiscard]] static bool HasVibration();
    /// Stores the switch (1 or 0) and refreshes the screen's vibration icons.
    static void SetVibrationStatus(bool isEnabled);
    /// Flips the switch.
    static void ChangeVibrationStatus();
    /// True when the stored sound switch is 1 (on when absent).
    [[nodiscard]] static bool HasSound();
    /// Stores the sound switch (1 or 0).
    static void SetSoundStatus(bool isEnabled);
    static void ChangeSoundStatus();
    /// True when the stored screen shake switch is 1 (on when absent).
    [[nodiscard]] static bool HasShake();
    /// Stores the screen shake switch (1 or 0).
    static void SetShakeStatus(bool isEnabled);
    static void ChangeShakeStatus();
    /// True when the prize at list index `id` has been taken.
    [[nodiscard]] static bool HasPrizeTaken(int id);
    static void SetPrizeTaken(int id);
    /// Takes the prize at `id` and adds `bonus` coins in one store update: true when this call took
    /// it; false, adding nothing, when it was taken already (by another copy of the game too).
    static bool ClaimPrize(int id, int bonus);
};
