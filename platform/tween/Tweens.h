#pragma once

#include <functional>

#include "platform/fwd.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

namespace Pelk {

/// Starting tweens, as game code calls it: every call goes to the current engine's TweenSystem
/// (see there for timing). Durations are seconds of game time; a negative or NaN one is taken as
/// 0. Without a `from` the start value is read from the target when the tween starts. The default
/// ease is out-quad. The UI widgets' tweens (Fade, Fill) are in ui/UiTweens.h.
namespace Tweens {
///@{
/// The world position of `target`.
Tween Move(Transform& target, Vector3 to, float duration);
Tween Move(Transform& target, Vector3 from, Vector3 to, float duration);
///@}
///@{
/// The position of `target` relative to its parent.
Tween MoveLocal(Transform& target, Vector3 to, float duration);
Tween MoveLocal(Transform& target, Vector3 from, Vector3 to, float duration);
///@}
///@{
/// The local scale of `target`.
Tween Scale(Transform& target, Vector3 to, float duration);
Tween Scale(Transform& target, Vector3 from, Vector3 to, float duration);
///@}

///@{
/// A plain float from `from` to `to`, handed to `setter` on every advance. Give the object
/// whose state the setter writes as `host` so the tween dies with it.
Tween Float(float from, float to, float duration, std::function<void(float)> setter);
Tween Float(const Object& host, float from, float to, float duration, std::function<void(float)> setter);
///@}
/// A float read with `getter` when the tween starts and written with `setter`.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);

/// Kills every tween of the current engine.
void KillAll();
}  // namespace Tweens

}  // namespace Pelk
