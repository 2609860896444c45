/*
 * Passes haptic requests to the one device it owns, and drops them silently while inactive or
 * unsupported.
 */
#include "platform/services/HapticEngine.h"

namespace Pelk {

HapticEngine::HapticEngine() = default;
HapticEngine::HapticEngine(std::unique_ptr<HapticDevice> device) : _device(std::move(device)) {}
HapticEngine::~HapticEngine() = default;

void HapticEngine::Play(HapticKind kind, bool fallbackToVibration, bool rumbleControllers, Component* host,
                        int controllerIndex) {
    if (!_active || !IsSupported()) return;
    _device->Play({kind, fallbackToVibration, rumbleControllers, host, controllerIndex});
}

RecordingHaptics& HapticEngine::Record(bool supported) {
    auto device = std::make_unique<RecordingHaptics>(supported);
    // Taken before ownership moves; the reference stays valid until the device is replaced or the
    // engine destroyed.
    RecordingHaptics& ref = *device;
    _device = std::move(device);
    return ref;
}

}  // namespace Pelk
