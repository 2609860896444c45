#include "platform/Install.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/loop/Engine.h"

namespace Pelk {

void InstallAudio(Engine& engine) {
    ComponentType::Register<AudioSource>();
    // Headless engines stay silent; the mixer still runs on the frame clock.
    if (!engine.Module<AudioSystem>())
        engine.AddModule(std::make_unique<AudioSystem>(engine, !engine.options().headless));
}

}  // namespace Pelk
