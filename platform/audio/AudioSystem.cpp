#include "platform/audio/AudioSystem.h"
#include "platform/loop/Engine.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/sdl/SdlAudioDevice.h"
#include "platform/core/Log.h"

namespace Pelk {

AudioSystem::AudioSystem(Engine& engine, bool openDevice) : _engine(engine) {
    if (!openDevice) return;
    std::string error;
    _device = SdlAudioDevice::Open(_mixer, error);
    if (_device) {
        _driver = _device->driver();
        _mixer.SetAudible(true);
    } else {
        engine.log().Write("audio: no device opened (" + error + "); playing silently");
    }
}

// The device goes first: its thread reads the mixer.
AudioSystem::~AudioSystem() {
    _device.reset();
}

AudioSystem& AudioSystem::Of(Engine& engine) {
    if (auto* a = engine.Module<AudioSystem>()) return *a;
    return static_cast<AudioSystem&>(engine.AddModule(std::make_unique<AudioSystem>(engine, false)));
}

void AudioSystem::OnFrameEnd() {
    if (!silent()) return;
    // Whole sample frames per frame, carrying the fraction so that time does not drift.
    _pendingFrames += static_cast<double>(_engine.unscaledDeltaTime()) * AudioClip::kSampleRate;
    double whole = std::floor(_pendingFrames + 1e-6);
    _pendingFrames -= whole;
    if (_pendingFrames < 0.0) _pendingFrames = 0.0;
    _mixer.Advance(static_cast<int>(whole));
}

}  // namespace Pelk
