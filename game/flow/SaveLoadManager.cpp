#include "game/flow/SaveLoadManager.h"

#include <string>

#include "game/flow/WrappingAdd.h"
#include "game/screens/UIManager.h"
#include "platform/services/PrefsStore.h"

using Pelk::Prefs;

int SaveLoadManager::GetLevel() {
    return Prefs::GetInt(KEY_LEVEL, 0);
}

// Each read-modify-write is one transaction of the store: another copy of the game on the same
// data folder cannot slip a write in between and have it undone.
void SaveLoadManager::IncreaseLevel() {
    Prefs::Update(KEY_LEVEL, 0, [](int level) { return WrappingAdd(level, 1); });
}

int SaveLoadManager::GetCoin() {
    return Prefs::GetInt(KEY_COIN, 0);
}

void SaveLoadManager::AddCoin(int add) {
    Prefs::Update(KEY_COIN, 0, [add](int coins) { return WrappingAdd(coins, add); });
}

bool SaveLoadManager::HasVibration() {
    return Prefs::GetInt(KEY_VIBRATION, 1) == 1;
}

void SaveLoadManager::SetVibrationStatus(bool isEnabled) {
    Prefs::SetInt(KEY_VIBRATION, isEnabled ? 1 : 0);
    // The icons live on the scene's screen; the keep-alive haptics wrapper may write the switch
    // while no screen exists.
    if (UIManager* ui = UIManager::I.Get()) ui->UpdateHapticStatus();
}

void SaveLoadManager::ChangeVibrationStatus() {
    Prefs::Update(KEY_VIBRATION, 1, [](int stored) { return stored == 1 ? 0 : 1; });
    if (UIManager* ui = UIManager::I.Get()) ui->UpdateHapticStatus();
}

bool SaveLoadManager::HasSound() {
    return Prefs::GetInt(KEY_SOUND, 1) == 1;
}

void SaveLoadManager::SetSoundStatus(bool isEnabled) {
    Prefs::SetInt(KEY_SOUND, isEnabled ? 1 : 0);
}

void SaveLoadManager::ChangeSoundStatus() {
    SetSoundStatus(!HasSound());
}

bool SaveLoadManager::HasShake() {
    return Prefs::GetInt(KEY_SHAKE, 1) == 1;
}

void SaveLoadManager::SetShakeStatus(bool isEnabled) {
    Prefs::SetInt(KEY_SHAKE, isEnabled ? 1 : 0);
}

void SaveLoadManager::ChangeShakeStatus() {
    SetShakeStatus(!HasShake());
}

bool SaveLoadManager::HasPrizeTaken(int id) {
    return Prefs::GetInt(std::string(KEY_PRIZES) + std::to_string(id), 0) == 1;
}

void SaveLoadManager::SetPrizeTaken(int id) {
    Prefs::SetInt(std::string(KEY_PRIZES) + std::to_string(id), 1);
}

bool SaveLoadManager::ClaimPrize(int id, int bonus) {
    return Prefs::UpdateOnce(std::string(KEY_PRIZES) + std::to_string(id), KEY_COIN, 0,
                             [bonus](int coins) { return WrappingAdd(coins, bonus); });
}
