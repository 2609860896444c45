#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/tween/internal/TweenSlot.h"

namespace Pelk {

namespace {

// The same allowance the frame tasks give a wait, so that sums of frame times that land on a
// duration end it on that frame.
constexpr double kTolerance = 1e-6;

float SaneDuration(float d) {
    return std::isfinite(d) && d > 0.0f ? d : 0.0f;
}

// Clears the advancing flag even when a callback throws.
struct AdvanceScope {
    bool& flag;
    explicit AdvanceScope(bool& f) : flag(f) { flag = true; }
    ~AdvanceScope() { flag = false; }
};

// Past some 8,000 tweens their targets no longer stay in the caches from one frame to the next.
// A step is long, so a miss met inside it waits out the whole trip to memory: the targets and life
// blocks of the tween a few places ahead are asked for while this one steps (the slots themselves
// stream in order).
constexpr std::size_t kAhead = 8;
constexpr std::size_t kAheadFrom = 8192;

}  // namespace

TweenSystem::TweenSystem() = default;

TweenSystem::~TweenSystem() {
    _advancing = false;
    KillAll();
}

TweenSystem::Slot& TweenSystem::At(std::uint32_t index) const {
    return _blocks[index >> kBlockShift]->hot[index & (kBlockSize - 1)];
}

TweenSystem::SlotCold& TweenSystem::ColdAt(std::uint32_t index) const {
    return _blocks[index >> kBlockShift]->cold[index & (kBlockSize - 1)];
}

TweenSystem::Slot* TweenSystem::Find(const Tween& handle) const {
    if (handle._system != this) return nullptr;
    if ((handle._index >> kBlockShift) >= _blocks.size()) return nullptr;
    Slot& s = At(handle._index);
    if (s.generation != handle._generation || s.state != Slot::State::Running) return nullptr;
    return &s;
}

Tween TweenSystem::Create(Kind kind, Transform* target, float duration) {
    if (_free.empty()) {
        auto base = static_cast<std::uint32_t>(_blocks.size() * kBlockSize);
        _blocks.push_back(std::make_unique<Block>());
        // Hand out low indices first.
        for (std::uint32_t i = kBlockSize; i-- > 0;) _free.push_back(base + i);
    }
    std::uint32_t index = _free.back();
    _free.pop_back();
    Slot& s = At(index);
    std::uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.index = index;
    s.state = Slot::State::Running;
    s.kind = kind;
    s.duration = SaneDuration(duration);
    if (target) {
        s.target = target;
        SlotCold& c = ColdAt(index);
        c.targetLife = detail::LifeOf(target);
        s.targetLife = c.targetLife.get();
    }
    _order.push_back(index);
    return Tween(this, index, generation);
}

Tween TweenSystem::Move(Transform& target, Vector3 to, float duration) {
    return Towards(Kind::Position, target, to, duration);
}

Tween TweenSystem::Towards(Kind kind, Transform& target, Vector3 to, float duration) {
    Tween t = Create(kind, &target, duration);
    At(t._index).to = to;
    return t;
}

Tween TweenSystem::StartingAt(Tween t, Vector3 from) {
    Slot& s = At(t._index);
    s.from = from;
    s.fromGiven = true;
    return t;
}

Tween TweenSystem::Move(Transform& target, Vector3 from, Vector3 to, float duration) {
    return StartingAt(Move(target, to, duration), from);
}

Tween TweenSystem::MoveLocal(Transform& target, Vector3 to, float duration) {
    return Towards(Kind::LocalPosition, target, to, duration);
}

Tween TweenSystem::MoveLocal(Transform& target, Vector3 from, Vector3 to, float duration) {
    return StartingAt(MoveLocal(target, to, duration), from);
}

Tween TweenSystem::Scale(Transform& target, Vector3 to, float duration) {
    return Towards(Kind::Scale, target, to, duration);
}

Tween TweenSystem::Scale(Transform& target, Vector3 from, Vector3 to, float duration) {
    return StartingAt(Scale(target, to, duration), from);
}

Tween TweenSystem::Float(float from, float to, float duration, std::function<void(float)> setter) {
    Tween t = Create(Kind::Float, nullptr, duration);
    Slot& s = At(t._index);
    s.from = {from, 0.0f, 0.0f};
    s.to = {to, 0.0f, 0.0f};
    s.fromGiven = true;
    ColdAt(t._index).setter = std::move(setter);
    return t;
}

Tween TweenSystem::To(std::function<float()> getter, std::function<void(float)> setter, float to,
                      float duration) {
    Tween t = Create(Kind::Float, nullptr, duration);
    Slot& s = At(t._index);
    s.to = {to, 0.0f, 0.0f};
    SlotCold& c = ColdAt(t._index);
    c.getter = std::move(getter);
    c.setter = std::move(setter);
    return t;
}

void TweenSystem::Advance(float dt) {
    Compact();
    const bool moving = dt > 0.0f && std::isfinite(dt);
    {
        AdvanceScope scope(_advancing);
        // Tweens started by callbacks during this pass are appended past `n` and wait for the next.
        const std::size_t n = _order.size();
        const bool ahead = n > kAheadFrom;
        for (std::size_t i = 0; i < n; ++i) {
            if (ahead && i + kAhead < n) {
                // Only asked for, never read: a dead tween's target may be gone.
                const Slot& next = At(_order[i + kAhead]);
                __builtin_prefetch(next.target);
                __builtin_prefetch(next.targetLife);
                __builtin_prefetch(next.linkLife);
            }
            Slot& s = At(_order[i]);
            if (s.state != Slot::State::Running) continue;
            if (!s.TargetsAlive()) {
                Kill(s);
                continue;
            }
            if (moving) Step(s, dt);
        }
    }
    Compact();
}

void TweenSystem::Step(Slot& s, double dt) {
    if (!s.started) {
        SlotCold& c = ColdAt(s.index);
        if (c.delayLeft > 0.0) {
            c.delayLeft -= dt;
            if (c.delayLeft > kTolerance) return;
            // The part of this frame past the delay counts towards the tween.
            dt = std::max(0.0, -c.delayLeft);
            c.delayLeft = 0.0;
        }
        s.started = true;
        if (!s.fromGiven) {
            switch (s.kind) {
                case Kind::Float:
                    s.from = {c.getter ? c.getter() : 0.0f, 0.0f, 0.0f};
                    break;
                case Kind::Position:
                    s.from = s.target->position();
                    break;
                case Kind::LocalPosition:
                    s.from = s.target->localPosition();
                    break;
                case Kind::Scale:
                    s.from = s.target->localScale();
                    break;
            }
            // A getter may have ended it.
            if (s.state != Slot::State::Running) return;
        }
    }

    const int cycles = s.loops;
    bool finished = false;
    float progress = 1.0f;
    int shown = s.cycle;
    if (s.duration <= 0.0f) {
        // Without a duration every cycle ends at once; endless loops take one cycle per advance
        // rather than spinning.
        if (cycles < 0) {
            // Endless loops keep only the parity of their cycle: that is all the direction needs.
            s.cycle = (s.cycle + 1) % 2;
        } else {
            shown = s.cycle = cycles - 1;
            finished = true;
        }
    } else {
        s.elapsed += dt;
        double done = std::floor((s.elapsed + kTolerance) / s.duration);
        if (cycles >= 0 && s.cycle + done >= cycles) {
            s.cycle = cycles - 1;
            finished = true;
        } else if (done > 0.0) {
            s.cycle = cycles < 0 ? (s.cycle + static_cast<int>(std::fmod(done, 2.0))) % 2
                                 : s.cycle + static_cast<int>(done);
            s.elapsed = std::max(0.0, s.elapsed - done * s.duration);
            progress = static_cast<float>(s.elapsed / s.duration);
        } else {
            progress = std::min(1.0f, static_cast<float>(s.elapsed / s.duration));
        }
        shown = s.cycle;
    }

    // Backward cycles of a yoyo retrace the forward path.
    bool backward = s.loopType == LoopType::Yoyo && (shown % 2) == 1;
    float eased = EaseValue(s.ease, backward ? 1.0f - progress : progress, s.shape, s.period);
    const std::uint32_t generation = s.generation;
    Apply(s, eased);
    if (s.state != Slot::State::Running || s.generation != generation) return;

    if (s.hasUpdate) {
        SlotCold& c = ColdAt(s.index);
        // Called from a local so the callback may replace itself or kill its tween.
        auto callback = std::exchange(c.onUpdate, nullptr);
        callback();
        if (s.state == Slot::State::Running && !c.onUpdate) c.onUpdate = std::move(callback);
        s.hasUpdate = static_cast<bool>(c.onUpdate);
    }
    if (finished && s.state == Slot::State::Running) {
        Kill(s);
        if (auto callback = std::exchange(ColdAt(s.index).onComplete, nullptr)) callback();
    }
}

void TweenSystem::Apply(Slot& s, float eased) {
    // Land exactly on the ends.
    Vector3 v = eased == 1.0f ? s.to : (eased == 0.0f ? s.from : s.from + (s.to - s.from) * eased);
    switch (s.kind) {
        case Kind::Float:
            if (const auto& setter = ColdAt(s.index).setter) setter(v.x);
            break;
        case Kind::Position:
            s.target->SetPosition(v);
            break;
        case Kind::LocalPosition:
            s.target->SetLocalPosition(v);
            break;
        case Kind::Scale:
            s.target->SetLocalScale(v);
            break;
    }
}

void TweenSystem::Kill(Slot& s) {
    if (s.state != Slot::State::Running) return;
    s.state = Slot::State::Dead;
    _needsCompact = true;
}

void TweenSystem::Release(std::uint32_t index) {
    Slot& s = At(index);
    // Move the callbacks out first: destroying their captures may start or kill other tweens.
    SlotCold old = std::exchange(ColdAt(index), SlotCold{});
    const std::uint32_t generation = s.generation + 1;
    s = Slot{};
    s.generation = generation == 0 ? 1 : generation;
    _free.push_back(index);
}

void TweenSystem::Compact() {
    if (!_needsCompact || _advancing) return;
    _needsCompact = false;
    // Sort the order list first and release after: a released callback's captures may start
    // tweens as they are destroyed.
    // The list is taken out (keeping its capacity) in case that runs a nested Compact.
    std::vector<std::uint32_t> dead = std::move(_dead);
    dead.clear();
    std::size_t kept = 0;
    for (std::uint32_t index : _order) {
        if (At(index).state == Slot::State::Running) {
            _order[kept++] = index;
        } else {
            dead.push_back(index);
        }
    }
    _order.resize(kept);
    for (std::uint32_t index : dead) Release(index);
    dead.clear();
    if (dead.capacity() > _dead.capacity()) _dead = std::move(dead);
}

void TweenSystem::KillAll() {
    for (std::uint32_t index : _order) Kill(At(index));
    Compact();
}

std::size_t TweenSystem::activeCount() const {
    std::size_t n = 0;
    for (std::uint32_t index : _order) {
        const Slot& s = At(index);
        if (s.state == Slot::State::Running && s.TargetsAlive()) ++n;
    }
    return n;
}

}  // namespace Pelk
