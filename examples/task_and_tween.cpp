// A component with a frame task and a tween: a door that waits, then slides open over half a
// second, then reports. Frame tasks are C++20 coroutines that wait across frames; tweens move a
// value over time.

#include <cstdio>

#include "platform/core/FrameTask.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

using namespace Pelk;

class Door final : public Component {
    PELK_COMPONENT(Door)
  public:
    bool open = false;

    // OnStart runs once, before the door's first frame: it starts the task.
    void OnStart() override { StartTask(Open()); }

  private:
    FrameTask Open() {
        // Wait one second of game time: the frames go on meanwhile.
        co_await WaitSeconds{1.0f};
        // Slide two metres up over half a second; the tween dies with the door's transform.
        bool done = false;
        Tweens::Move(transform(), transform().position() + Vector3{0.0f, 2.0f, 0.0f}, 0.5f)
            .OnComplete([&done] { done = true; });
        // Wait until the tween says it is done.
        co_await WaitUntil{[&done] { return done; }};
        open = true;
        std::printf("the door is open\n");
    }
};

int main() {
    Engine engine(EngineOptions::Headless());
    Door& door = engine.activeScene().CreateObject("Door").AddComponent<Door>();

    // Step frames of a fixed length, as the tests do: 1.2 s in, the door is still sliding.
    engine.RunFor(1.2f, 1.0f / 60.0f);
    std::printf("at %.1f s the door is %.2f m up\n", engine.time(), door.transform().position().y);
    bool sliding = !door.open && door.transform().position().y > 0.1f;

    engine.RunFor(1.0f, 1.0f / 60.0f);
    std::printf("at %.1f s the door is %.2f m up\n", engine.time(), door.transform().position().y);
    return sliding && door.open && door.transform().position().y > 1.99f ? 0 : 1;
}
