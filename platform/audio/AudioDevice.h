#pragma once

#include <memory>
#include <string>

#include "platform/fwd.h"

namespace Pelk {

/// Where an engine's mix goes: a sound device that pulls stereo frames from the mixer on a thread
/// of its own (SDL's in sdl/, a browser's as one more folder), or a silent device that moves the
/// mixer on by the frame clock instead. The audio system holds one of them at all times.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    /// The driver that plays ("pulseaudio", "alsa", "dummy"...), or "silent".
    [[nodiscard]] virtual const std::string& driver() const = 0;
    /// True when nothing plays and the frame clock, not a device, moves the mixer's voices on.
    [[nodiscard]] virtual bool silent() const = 0;
    /// Called at the end of every engine frame with its unscaled length in seconds.
    virtual void OnFrameEnd(float seconds) = 0;
};

/// Opens the platform's default output on `mixer`; nullptr, with the reason in `error`, when none opens.
[[nodiscard]] std::unique_ptr<AudioDevice> OpenAudioDevice(AudioMixer& mixer, std::string& error);

}  // namespace Pelk
