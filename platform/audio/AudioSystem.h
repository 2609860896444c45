#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/fwd.h"
#include "platform/loop/EngineModule.h"

namespace Pelk {

/// The sound of one engine: a mixer and the device it plays on. Headless engines and machines
/// without a working device get a SilentAudioDevice: voices still start, run for their clip's
/// length on the frame clock and end, so sources behave the same in tests.
class AudioSystem final : public EngineModule {
  public:
    /// `openDevice` false keeps it silent from the start (headless runs, tests).
    AudioSystem(Engine& engine, bool openDevice);
    ~AudioSystem() override;

    /// The engine's audio; a silent one is added when the engine has none yet.
    static AudioSystem& Of(Engine& engine);

    /// The mixer that every source of the engine plays through.
    [[nodiscard]] AudioMixer& mixer() { return _mixer; }
    /// No device plays: voices are moved on by the frame clock.
    [[nodiscard]] bool silent() const { return _device->silent(); }
    /// The device driver in use ("pulseaudio", "alsa", "dummy"...), or "silent".
    [[nodiscard]] const std::string& driver() const { return _device->driver(); }

    /// A silent system mixes what a device would play into `sink` (stereo frames at the clips'
    /// rate, appended each frame) so tests and tools can hear it; false, and nothing changes, when
    /// a device plays. nullptr stops it.
    bool RenderInto(std::vector<float>* sink);
    void OnFrameEnd() override;

  private:
    Engine& _engine;
    AudioMixer _mixer;
    std::unique_ptr<AudioDevice> _device;
};

}  // namespace Pelk
