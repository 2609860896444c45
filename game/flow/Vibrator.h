#pragma once

#include "platform/core/Component.h"
#include "platform/core/StateTable.h"
#include "platform/services/HapticEngine.h"

/// The haptics wrapper, alive for the whole run: the first instance survives scene loads and
/// applies the stored vibration switch to the haptics service; later copies remove their own
/// scene object.
class Vibrator : public Pelk::Component {
    PELK_COMPONENT(Vibrator)
  public:
    /// The instance that stays alive; none until the first one is created.
    static inline Pelk::EngineRef<Vibrator> I;

    /// Flips the stored switch and sets the haptics service's active flag to it.
    static void ChangeVibrationStatus();
    /// Stores the switch and sets the haptics service's active flag to it.
    static void EnableVibration(bool isEnabled);
    /// Plays a haptic of `type` when the device supports haptics (the service's flag gates it).
    static void Haptic(Pelk::HapticKind type);

    void OnCreate() override;
};
