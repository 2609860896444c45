#include "game/flow/SaveLoadManager.h"

#include <string>

#include "game/screens/UIManager.h"
#include "platform/services/PrefsStore.h"

using Pelk::Prefs;

int SaveLoadManager::GetLevel() {
    return Prefs::GetInt(KEY_LEVEL, 0);
}

namespace {
// The store's sums are plain 32-bit additions: they wrap, as the stored format always has.
int WrappingAdd(int a, int b) {
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
}  // namespace

void SaveLoadManager::IncreaseLevel() {
    Prefs::SetInt(KEY_LEVEL, WrappingAdd(GetLevel(), 1));
}

int SaveLoadManager::GetCoin() {
    return Prefs::GetInt(KEY_COIN, 0);
}

void SaveLoadManager::AddCoin(int add) {
    Prefs::SetInt(KEY_COIN, WrappingAdd(GetCoin(), add));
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
    SetVibrationStatus(!HasVibration());
}

bool SaveLoadManager::HasPrizeTaken(int id) {
    return Prefs::GetInt(std::string(KEY_PRIZES) + std::to_string(id), 0) == 1;
}

void SaveLoadManager::SetPrizeTaken(int id) {
    Prefs::SetInt(std::string(KEY_PRIZES) + std::to_string(id), 1);
}
