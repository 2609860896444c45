/*
 * Resolves a handle to its pool slot through TweenSystem::Find on every call, so a stale
 * generation or dead slot turns the call into a no-op. Setters write straight into the hot slot or
 * its cold part, where the next Step reads them.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <utility>

#include "platform/tween/internal/TweenSlot.h"

namespace Pelk {

bool Tween::active() const {
    if (!_system) return false;
    const TweenSystem::Slot* s = _system->Find(*this);
    // A destroyed target counts as inactive even before Advance has killed the slot.
    return s && s->TargetsAlive();
}

Tween Tween::SetEase(Ease ease) {
    return SetEase(ease, kEaseDefault, kEaseDefault);
}

Tween Tween::SetEase(Ease ease, float shape) {
    return SetEase(ease, shape, kEaseDefault);
}

Tween Tween::SetEase(Ease ease, float shape, float period) {
    if (auto* s = _system ? _system->Find(*this) : nullptr) {
        s->ease = ease;
        s->shape = shape;
        s->period = period;
    }
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) {
    if (auto* s = _system ? _system->Find(*this) : nullptr) {
        // Step takes the last cycle as loops - 1, so 0 is stored as 1; -5 becomes -1, endless.
        s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        s->loopType = type;
    }
    return *this;
}

Tween Tween::SetDelay(float seconds) {
    // Ignored once started, since Step reads the delay only before that.
    if (auto* s = _system ? _system->Find(*this) : nullptr; s && !s->started)
        _system->ColdAt(_index).delayLeft = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) {
    if (auto* s = _system ? _system->Find(*this) : nullptr) {
        s->hasUpdate = static_cast<bool>(callback);
        _system->ColdAt(_index).onUpdate = std::move(callback);
    }
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) {
    if (_system && _system->Find(*this)) _system->ColdAt(_index).onComplete = std::move(callback);
    return *this;
}

Tween Tween::LinkTo(const Object& host) {
    if (auto* s = _system ? _system->Find(*this) : nullptr) {
        TweenSystem::SlotCold& c = _system->ColdAt(_index);
        // The cold part owns the life block and the slot borrows its raw pointer, so both must
        // change together.
        c.linkLife = host.lifeBlock();
        s->linkLife = c.linkLife.get();
    }
    return *this;
}

// Only marks the slot dead; Compact releases its callbacks later, after any Advance under way.
void Tween::Kill() {
    if (auto* s = _system ? _system->Find(*this) : nullptr) _system->Kill(*s);
}

WaitUntil Tween::WaitForCompletion() const {
    return WaitUntil{[handle = *this] { return !handle.active(); }};
}

}  // namespace Pelk
