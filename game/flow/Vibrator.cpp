/*
 * Keeps the haptics service's active flag in step with the stored vibration switch: the flag is
 * set from a fresh read of the store after each change, and once when the surviving instance is
 * created.
 */
#include "game/flow/Vibrator.h"

#include "game/flow/SaveLoadManager.h"
#include "platform/core/Scene.h"
#include "platform/loop/Objects.h"

using Pelk::Haptics;

void Vibrator::OnCreate() {
    if (!I) {
        I = this;
        Pelk::KeepAcrossLoads(object());
        Haptics::SetActive(SaveLoadManager::HasVibration());
    } else {
        Pelk::Destroy(object());
    }
}

void Vibrator::ChangeVibrationStatus() {
    SaveLoadManager::ChangeVibrationStatus();
    Haptics::SetActive(SaveLoadManager::HasVibration());
}

void Vibrator::EnableVibration(bool isEnabled) {
    SaveLoadManager::SetVibrationStatus(isEnabled);
    Haptics::SetActive(SaveLoadManager::HasVibration());
}

void Vibrator::Haptic(Pelk::HapticKind type) {
    if (!Haptics::IsSupported()) return;
    Haptics::Play(type, false, false, nullptr, -1);
}
