/*
 * Draws stored switches as icons: each enabled icon sits in a shared list, and RefreshAll walks it
 * after a switch changes so that they all read the store again.
 */
#include "game/screens/SwitchIcon.h"

#include <algorithm>

#include "game/flow/SaveLoadManager.h"
#include "platform/core/SceneObject.h"

void SwitchIcon::Reflect(Pelk::FieldVisitor& v) {
    v("setting", setting);
    v("strike", strike);
    v("lit", lit);
}

bool SwitchIcon::IsOn(Setting setting) {
    switch (setting) {
        case Setting::Sound:
            return SaveLoadManager::HasSound();
        case Setting::Shake:
            return SaveLoadManager::HasShake();
        // Vibration lands here, as would a value outside the enum.
        default:
            return SaveLoadManager::HasVibration();
    }
}

void SwitchIcon::Refresh() {
    const bool on = IsOn(setting);
    if (Pelk::SceneObject* s = strike.Get()) s->SetActive(!on);
    if (Pelk::SceneObject* l = lit.Get()) l->SetActive(on);
}

void SwitchIcon::RefreshAll() {
    // Dead references go first, since the loop below dereferences each entry unchecked.
    std::erase_if(*_live, [](const Pelk::Ref<SwitchIcon>& icon) { return !icon; });
    for (const auto& icon : *_live) icon->Refresh();
}

void SwitchIcon::OnStart() {
    Refresh();
}

void SwitchIcon::OnEnable() {
    std::erase_if(*_live, [](const Pelk::Ref<SwitchIcon>& icon) { return !icon; });
    _live->emplace_back(this);
}

void SwitchIcon::OnDisable() {
    // Removing itself here keeps a re-enabled icon from being listed twice.
    std::erase_if(*_live, [this](const Pelk::Ref<SwitchIcon>& icon) { return !icon || icon.Get() == this; });
}
