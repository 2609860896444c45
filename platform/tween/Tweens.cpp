/*
 * Passes each request to start or kill tweens to the TweenSystem of the engine that is current at
 * the time of the call. No state is kept here: the returned handle points at that system, so later
 * calls on it reach the same one even if another engine becomes current.
 */
#include "platform/tween/Tweens.h"

#include <utility>

#include "platform/core/EngineContext.h"
#include "platform/tween/TweenSystem.h"

namespace Pelk {

namespace {
TweenSystem& System() {
    // Dereferenced unchecked, so the current engine must already have its tween system.
    return *EngineContext::Current().tweens;
}
}  // namespace

Tween Tweens::Move(Transform& target, Vector3 to, float duration) {
    return System().Move(target, to, duration);
}
Tween Tweens::Move(Transform& target, Vector3 from, Vector3 to, float duration) {
    return System().Move(target, from, to, duration);
}
Tween Tweens::MoveLocal(Transform& target, Vector3 to, float duration) {
    return System().MoveLocal(target, to, duration);
}
Tween Tweens::MoveLocal(Transform& target, Vector3 from, Vector3 to, float duration) {
    return System().MoveLocal(target, from, to, duration);
}
Tween Tweens::Scale(Transform& target, Vector3 to, float duration) {
    return System().Scale(target, to, duration);
}
Tween Tweens::Scale(Transform& target, Vector3 from, Vector3 to, float duration) {
    return System().Scale(target, from, to, duration);
}
Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
    return System().Float(from, to, duration, std::move(setter));
}
Tween Tweens::Float(const Object& host, float from, float to, float duration,
                    std::function<void(float)> setter) {
    // A float tween has no transform target; this link is what ends it when the host is destroyed.
    return System().Float(from, to, duration, std::move(setter)).LinkTo(host);
}
Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    return System().To(std::move(getter), std::move(setter), to, duration);
}
void Tweens::KillAll() {
    // Called from a tween's callback, this marks the slots dead, and they are released after the
    // running pass.
    System().KillAll();
}

}  // namespace Pelk
