/*
 * Opens SDL's default output and lets SDL's thread pull stereo float frames from the mixer. Open
 * starts the audio subsystem, opens the device and then unpauses it; the destructor closes the
 * device before it releases the subsystem.
 */
#include "platform/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace Pelk {

namespace {

void Callback(void* user, Uint8* stream, int bytes) {
    // A stereo frame is two floats, 8 bytes, so 8192 bytes ask for 1024 frames.
    static_cast<AudioMixer*>(user)->Mix(reinterpret_cast<float*>(stream),
                                        bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<AudioDevice> OpenAudioDevice(AudioMixer& mixer, std::string& error) {
    return SdlAudioDevice::Open(mixer, error);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioMixer& mixer, std::string& error) {
    // On its own: initialising audio together with video fails both when audio fails.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // The last 0 allows no changes to the format, so the callback can count on what want states.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        // The message is copied before the subsystem is released.
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    device->_device = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->_driver = driver ? driver : "unknown";
    // SDL opens devices paused; callbacks begin here.
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (_device) SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace Pelk
