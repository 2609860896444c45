#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace Pelk {

/// The device of a headless engine, or of a machine where no sound device opens: it plays nothing,
/// and moves the mixer on by whole sample frames of each frame's time (carrying the fraction), so
/// voices start, run for their clip's length and end exactly as they would on a device.
class SilentAudioDevice final : public AudioDevice {
  public:
    /// Moves `mixer`, which must outlive it, on by the frame clock.
    explicit SilentAudioDevice(AudioMixer& mixer) : _mixer(mixer) {}

    [[nodiscard]] const std::string& driver() const override { return _driver; }
    [[nodiscard]] bool silent() const override { return true; }
    void OnFrameEnd(float seconds) override;
    /// Mixes each frame's sound and appends it to `sink` (stereo frames at the clips' rate), as a
    /// device would play it, instead of only moving the voices on; nullptr stops that.
    void RenderInto(std::vector<float>* sink);

  private:
    AudioMixer& _mixer;
    std::string _driver = "silent";
    double _pendingFrames = 0.0;
    std::vector<float>* _sink = nullptr;
};

}  // namespace Pelk
