#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Pelk {

class AudioMixer;

/// The SDL audio device a mixer plays on: 48 kHz stereo 32-bit float, converted by SDL to what the
/// hardware takes. The audio subsystem is brought up on its own, so a machine without sound still
/// opens its window.
class SdlAudioDevice {
  public:
    /// Opens the default output device; nullptr, with the reason in `error`, when none opens.
    static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer, std::string& error);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    [[nodiscard]] const std::string& driver() const { return _driver; }

  private:
    SdlAudioDevice() = default;
    std::uint32_t _device = 0;
    std::string _driver;
};

}  // namespace Pelk
