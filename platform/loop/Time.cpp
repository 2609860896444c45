/*
 * Answers time scale, fixed step and screen size by asking the current engine on each call, so no
 * value is kept here.
 */
#include "platform/loop/Time.h"

#include "platform/loop/Engine.h"

namespace Pelk {

float Time::timeScale() {
    return Engine::Current().timeScale();
}
void Time::SetTimeScale(float s) {
    Engine::Current().SetTimeScale(s);
}
float Time::fixedDeltaTime() {
    return Engine::Current().fixedDeltaTime();
}

int Screen::width() {
    return Engine::Current().screenWidth();
}
int Screen::height() {
    return Engine::Current().screenHeight();
}

}  // namespace Pelk
