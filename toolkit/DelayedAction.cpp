#include "toolkit/DelayedAction.h"

#include "platform/core/FrameTask.h"

namespace Pelk::Toolkit {

namespace {
// Parameters by value: the task owns what it runs.
FrameTask Wait(std::function<void()> action, float delay) {
    co_await WaitSeconds{delay};
    if (action) action();
}
}  // namespace

void DelayedAction::Execute(Component& parent) const {
    parent.StartTask(Wait(action, delay));
}

}  // namespace Pelk::Toolkit
