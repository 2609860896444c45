// SDL2 is opened the first time one of its functions is called (a window, a sound device, a
// haptic device, a WAV file the engine's own reader leaves to SDL), not when the program starts:
// a headless run never loads it, nor the fifty libraries it stands on. Each SDL function the
// program calls is defined here under its own name and goes on into the library.

#include <SDL.h>

#include <type_traits>

#include "platform/core/RunTimeLibrary.h"

namespace {

constexpr const char* kSoname = "libSDL2-2.0.so.0";

struct SdlLibrary {
    Pelk::RunTimeLibrary library{kSoname};
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem = nullptr;
    decltype(&::SDL_GetError) SDL_GetError = nullptr;
#define PELK_SDL_FUNCTION(ret, name, params, args) decltype(&::name) name = nullptr;
#include "platform/window/sdl/SdlFunctions.h"
#undef PELK_SDL_FUNCTION

    SdlLibrary() {
        if (!library.handle) return;
        library.Find(SDL_InitSubSystem, "SDL_InitSubSystem");
        library.Find(SDL_GetError, "SDL_GetError");
#define PELK_SDL_FUNCTION(ret, name, params, args) library.Find(name, #name);
#include "platform/window/sdl/SdlFunctions.h"
#undef PELK_SDL_FUNCTION
        // All or nothing: a library without one of them is treated as missing.
        if (!library.complete()) {
            SDL_InitSubSystem = nullptr;
            SDL_GetError = nullptr;
#define PELK_SDL_FUNCTION(ret, name, params, args) name = nullptr;
#include "platform/window/sdl/SdlFunctions.h"
#undef PELK_SDL_FUNCTION
        }
    }
};

const SdlLibrary& Sdl() {
    static const SdlLibrary library;
    return library;
}

// Without the library every call fails the way SDL reports a failure: no object, zero, false.
template <class R>
R Missing() {
    if constexpr (!std::is_void_v<R>) return R{};
}

}  // namespace

extern "C" {

// Every subsystem starts here: without the library it fails, and SDL_GetError says why.
int SDLCALL SDL_InitSubSystem(Uint32 flags) {
    const SdlLibrary& sdl = Sdl();
    return sdl.SDL_InitSubSystem ? sdl.SDL_InitSubSystem(flags) : -1;
}

const char* SDLCALL SDL_GetError(void) {
    const SdlLibrary& sdl = Sdl();
    return sdl.SDL_GetError ? sdl.SDL_GetError() : sdl.library.error.c_str();
}

#define PELK_SDL_FUNCTION(ret, name, params, args) \
    ret SDLCALL name params {                      \
        const SdlLibrary& sdl = Sdl();             \
        if (!sdl.name) return Missing<ret>();      \
        return sdl.name args;                      \
    }
#include "platform/window/sdl/SdlFunctions.h"
#undef PELK_SDL_FUNCTION

}  // extern "C"
