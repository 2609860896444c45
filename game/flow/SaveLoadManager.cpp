#include "game/flow/SaveLoadManager.h"

#include <string>

#include "game/flow/WrappingAdd.h"
#include "game/screens/UIManager.h"
#include "platform/services/PrefsStore.h"

using Pelk::Prefs;

namespace {

// A switch: 1 on (also when absent), anything else off.
bool IsOn(const char* key) {
    return Prefs::GetInt(key, 1) == 1;
}

void SetOn(const char* key, bool on) {
    Prefs::SetInt(key, on ? 1 : 0);
}

// Read and written in one transaction, as every read-modify-write here.
void Flip(const char* key) {
    Prefs::Update(key, 1, [](int stored) { return stored == 1 ? 0 : 1; });
}

}  // namespace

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
    return IsOn(KEY_VIBRATION);
}

void SaveLoadManager::SetVibrationStatus(bool isEnabled) {
    SetOn(KEY_VIBRATION, isEnabled);
    // The icons live on the scene's screen; the keep-alive haptics wrapper may write the switch
    // while no screen exists.
    if (UIManager* ui = UIManager::I.Get()) ui->UpdateHapticStatus();
}

void SaveLoadManager::ChangeVibrationStatus() {
    Flip(KEY_VIBRATION);
    if (UIManager* ui = UIManager::I.Get()) ui->UpdateHapticStatus();
}

bool SaveLoadManager::HasSound() {
    return IsOn(KEY_SOUND);
}

void SaveLoadManager::SetSoundStatus(bool isEnabled) {
    SetOn(KEY_SOUND, isEnabled);
}

void SaveLoadManager::ChangeSoundStatus() {
    Flip(KEY_SOUND);
}

bool SaveLoadManager::HasShake() {
    return IsOn(KEY_SHAKE);
}

void SaveLoadManager::SetShakeStatus(bool isEnabled) {
    SetOn(KEY_SHAKE, isEnabled);
}

void SaveLoadManager::ChangeShakeStatus() {
    Flip(KEY_SHAKE);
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
