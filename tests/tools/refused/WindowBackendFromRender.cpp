// Drawing links the window library, yet its native handles stay the window's backend's own.
#include "platform/window/Window.h"
#include "platform/window/sdl/SdlNative.h"
