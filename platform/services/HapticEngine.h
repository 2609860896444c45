#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/fwd.h"

namespace Pelk {

/// The kinds of haptic effect, with the values the game stores and passes on.
enum class HapticKind : std::int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

/// One haptic as the game asked for it.
struct HapticRequest {
    /// The effect to play.
    HapticKind kind = HapticKind::None;
    /// Play a plain vibration where the device cannot play the kind.
    bool fallbackToVibration = false;
    /// Rumble game controllers as well.
    bool rumbleControllers = false;
    /// Component that runs timed patterns; none for single effects.
    Component* host = nullptr;
    /// Which controller; -1 for all.
    int controllerIndex = -1;
};

/// Something that plays haptics: SDL's haptic device, or a recording for tests.
class HapticDevice {
  public:
    virtual ~HapticDevice() = default;
    /// Whether the device can play haptics at all.
    [[nodiscard]] virtual bool IsSupported() const = 0;
    /// Plays one haptic now (a pattern may go on over later frames).
    virtual void Play(const HapticRequest& request) = 0;
};

/// A stand-in device that keeps what it was asked to play.
class RecordingHaptics : public HapticDevice {
  public:
    /// A recorder that reports `isSupported`.
    explicit RecordingHaptics(bool isSupported = true) : supported(isSupported) {}
    ///@{
    /// Reports `supported`; keeps each request in `played`.
    [[nodiscard]] bool IsSupported() const override { return supported; }
    void Play(const HapticRequest& request) override { played.push_back(request); }
    ///@}

    /// What IsSupported reports.
    bool supported;
    /// Every request played, in order.
    std::vector<HapticRequest> played;
};

/// The haptics service: a global active flag in front of a device. Nothing plays while the flag
/// is off or when there is no device that supports haptics.
class HapticEngine {
  public:
    /// No device: haptics are unsupported.
    HapticEngine();
    /// Plays on `device`, which it owns.
    explicit HapticEngine(std::unique_ptr<HapticDevice> device);
    ~HapticEngine();

    ///@{
    /// The player's haptics switch: nothing plays while it is off (on at first).
    void SetActive(bool active) { _active = active; }
    [[nodiscard]] bool IsActive() const { return _active; }
    ///@}
    /// Whether there is a device and it supports haptics.
    [[nodiscard]] bool IsSupported() const { return _device && _device->IsSupported(); }
    /// Plays one haptic when the flag is on and the device supports haptics.
    void Play(HapticKind kind, bool fallbackToVibration = false, bool rumbleControllers = false,
              Component* host = nullptr, int controllerIndex = -1);

    /// Plays on another device from now on, owned by the engine.
    void SetDevice(std::unique_ptr<HapticDevice> device) { _device = std::move(device); }
    /// Puts a recording device in place of the current one and returns it (tests).
    RecordingHaptics& Record(bool supported = true);

    /// The first SDL haptic device that can rumble, or none.
    [[nodiscard]] static std::unique_ptr<HapticDevice> OpenSdlDevice();

  private:
    std::unique_ptr<HapticDevice> _device;
    bool _active = true;
};

/// The haptics service of the current engine, as game code calls it.
struct Haptics {
    ///@{
    /// The function of the same name on the current engine's haptics.
    static void SetActive(bool active);
    [[nodiscard]] static bool IsActive();
    [[nodiscard]] static bool IsSupported();
    static void Play(HapticKind kind, bool fallbackToVibration = false, bool rumbleControllers = false,
                     Component* host = nullptr, int controllerIndex = -1);
    ///@}
};

}  // namespace Pelk
