#pragma once

#include <string>
#include <string_view>

#include "platform/fwd.h"

namespace Pelk {

/// The path of an object from its scene's root, such as "Level/Row/Char".
std::string PathOf(const SceneObject& obj);

/// Contains the exception being handled, thrown by `c`'s `event` (a life event, a contact handler,
/// a frame task): logs it once, with the object's path and the component's type, and disables the
/// component, so the frame and the game go on. Call it inside a catch block.
void ContainFault(Component& c, std::string_view event);

/// Calls into a component, containing what the call throws. False when it threw.
template <class F>
bool Guarded(Component& c, std::string_view event, F&& call) {
    try {
        call();
        return true;
    } catch (...) {
        ContainFault(c, event);
        return false;
    }
}

}  // namespace Pelk
