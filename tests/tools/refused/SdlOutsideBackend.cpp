// Sound outside its sdl/ folder never names SDL: the audio system plays on an AudioDevice.
#include "platform/audio/AudioDevice.h"

#include <SDL2/SDL.h>
