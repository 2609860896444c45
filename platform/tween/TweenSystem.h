#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/fwd.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"

namespace Pelk {

/// Runs every tween of one engine on game time. Tweens live in a pool of slots that grows to the
/// largest number alive at once and is reused after that, so starting a tween in steady state
/// allocates nothing of its own (a callback whose captures do not fit a std::function may).
///
/// Timing: each Advance moves every tween that existed when it was called by `dt`, so a tween
/// started during a frame, before tweens advance, covers that frame: a frame task that waits for a
/// tween of d seconds resumes on the same frame as one that waits d seconds. Tweens started by a
/// tween's callback begin with the next Advance. With `dt` 0 (time scale 0) nothing moves.
///
/// Tweens run in the order they were started, so of two tweens on one value the later one writes
/// last; neither stops the other. A tween whose target (or linked host) is destroyed is killed
/// before it would touch it again.
class TweenSystem {
  public:
    TweenSystem();
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// Advances every running tween by `dt` seconds of game time.
    void Advance(float dt);
    /// Kills every tween (no completion callbacks).
    void KillAll();
    /// How many tweens are running or waiting out a delay, their targets still alive.
    [[nodiscard]] std::size_t activeCount() const;

    // Starting tweens; game code calls these through the Tweens facade. A negative or NaN duration
    // is taken as 0: such a tween completes on its first advance. Without a `from` the start value
    // is read from the target when the tween starts (its first advance after any delay).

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
    /// A plain float handed to `setter` on every advance.
    Tween Float(float from, float to, float duration, std::function<void(float)> setter);
    /// A float read with `getter` when the tween starts and written with `setter`.
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);

  private:
    /// Gives a vector tween a start value of its own instead of the one read when it starts.
    Tween StartingAt(Tween t, Vector3 from);
    friend class Tween;
    static constexpr std::uint32_t kBlockShift = 7;
    static constexpr std::uint32_t kBlockSize = 1u << kBlockShift;
    struct Slot;
    struct SlotCold;
    struct Block;
    enum class Kind : std::uint8_t;
    /// A vector tween of a transform towards `to`.
    Tween Towards(Kind kind, Transform& target, Vector3 to, float duration);

    Slot& At(std::uint32_t index) const;
    SlotCold& ColdAt(std::uint32_t index) const;
    /// The slot of a handle whose tween is still running, or nullptr.
    Slot* Find(const Tween& handle) const;
    Tween Create(Kind kind, Transform* target, float duration);
    void Step(Slot& slot, double dt);
    void Apply(Slot& slot, float eased);
    void Kill(Slot& slot);
    void Release(std::uint32_t index);
    void Compact();

    // Slots live in fixed blocks so that they never move: a callback may start tweens while its
    // own slot's state is in use.
    std::vector<std::unique_ptr<Block>> _blocks;
    std::vector<std::uint32_t> _free;
    // Live slots in the order their tweens started.
    std::vector<std::uint32_t> _order;
    std::vector<std::uint32_t> _dead;
    bool _advancing = false;
    bool _needsCompact = false;
};

}  // namespace Pelk
