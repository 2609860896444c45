#pragma once

// What the opaque native types of the window module hold: SDL's own handles. Only the window
// module's SDL backend (this folder) includes this.

#include <SDL2/SDL.h>

namespace Pelk {

struct NativeWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

struct NativeEvent {
    const SDL_Event& event;
};

}  // namespace Pelk
