#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace Pelk::Toolkit {

/// Runs an action once, `delay` seconds of game time after Execute, as a frame task on a host
/// component. The action never runs inside Execute (not even for a delay of 0 or less), and never
/// once the host's object is destroyed or deactivated. Make a new one for every use:
/// `DelayedAction([this] { isActive = true; }, 0.3f).Execute(*this);`
class DelayedAction {
  public:
    /// An action that runs `run` once, `seconds` of game time after Execute.
    DelayedAction(std::function<void()> run, float seconds) : action(std::move(run)), delay(seconds) {}

    /// Starts the wait on `parent`; the task keeps its own copy of the action.
    void Execute(Component& parent) const;

  private:
    std::function<void()> action;
    float delay;
};

}  // namespace Pelk::Toolkit
