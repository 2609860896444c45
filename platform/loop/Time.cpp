#include "platform/loop/Time.h"

#include "platform/loop/Engine.h"

namespace Pelk {

float Time::deltaTime() {
    return Engine::Current().deltaTime();
}
float Time::unscaledDeltaTime() {
    return Engine::Current().unscaledDeltaTime();
}
float Time::time() {
    return static_cast<float>(Engine::Current().time());
}
float Time::timeScale() {
    return Engine::Current().timeScale();
}
void Time::SetTimeScale(float s) {
    Engine::Current().SetTimeScale(s);
}
float Time::fixedDeltaTime() {
    return Engine::Current().fixedDeltaTime();
}
std::int64_t Time::frameCount() {
    return Engine::Current().frameCount();
}

int Screen::width() {
    return Engine::Current().screenWidth();
}
int Screen::height() {
    return Engine::Current().screenHeight();
}

}  // namespace Pelk
