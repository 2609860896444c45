#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace Pelk {

/// The SDL audio device a mixer plays on: 48 kHz stereo 32-bit float, converted by SDL to what the
/// hardware takes, mixed on SDL's audio thread. The audio subsystem is brought up on its own, so a
/// machine without sound still opens its window.
class SdlAudioDevice final : public AudioDevice {
  public:
    /// Opens the default output device; nullptr, with the reason in `error`, when none opens.
    static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer, std::string& error);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    [[nodiscard]] const std::string& driver() const override { return _driver; }
    [[nodiscard]] bool silent() const override { return false; }
    /// Nothing to do: SDL's thread pulls the mix as the hardware needs it.
    void OnFrameEnd(float) override {}

  private:
    SdlAudioDevice() = default;
    std::uint32_t _device = 0;
    std::string _driver;
};

}  // namespace Pelk
