/*
 * Picks an engine's audio device once, in the constructor, and passes the end of each frame on to
 * it. A silent device stands in when none opens, so _device is set from construction until
 * destruction and callers need no null check.
 */
#include "platform/audio/AudioSystem.h"
#include "platform/loop/Engine.h"

#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Log.h"

namespace Pelk {

AudioSystem::AudioSystem(Engine& engine, bool openDevice) : _engine(engine) {
    if (openDevice) {
        std::string error;
        _device = OpenAudioDevice(_mixer, error);
        if (_device)
            _mixer.SetAudible(true);
        else
            engine.log().Write("audio: no device opened (" + error + "); playing silently");
    }
    if (!_device) _device = std::make_unique<SilentAudioDevice>(_mixer);
}

// The device goes first: its thread reads the mixer.
AudioSystem::~AudioSystem() {
    _device.reset();
}

AudioSystem& AudioSystem::Of(Engine& engine) {
    if (auto* a = engine.Module<AudioSystem>()) return *a;
    return static_cast<AudioSystem&>(engine.AddModule(std::make_unique<AudioSystem>(engine, false)));
}

bool AudioSystem::RenderInto(std::vector<float>* sink) {
    // Null when a real device plays; the sink is then left unused.
    auto* silent = dynamic_cast<SilentAudioDevice*>(_device.get());
    if (!silent) return false;
    silent->RenderInto(sink);
    return true;
}

void AudioSystem::OnFrameEnd() {
    _device->OnFrameEnd(_engine.unscaledDeltaTime());
}

}  // namespace Pelk
