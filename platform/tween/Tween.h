#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/FrameTask.h"
#include "platform/fwd.h"
#include "platform/tween/Ease.h"

namespace Pelk {

/// How a looping tween starts each new cycle.
enum class LoopType : std::uint8_t {
    /// Every cycle runs from the start value to the end value again.
    Restart,
    /// Cycles alternate direction: start to end, end to start, ... (the ease is played backwards).
    Yoyo,
};

/// A handle to one running tween: a slot of its TweenSystem and the slot's generation, so a handle
/// kept after its tween completed or was killed is detected and every call on it does nothing. It
/// is a small value; copy it freely, but not past the engine that made it.
///
/// The setters return the handle, for chains:
/// `Tweens::Scale(t, to, 0.5f).SetEase(Ease::InBounce).SetLoops(2, LoopType::Yoyo).OnComplete(f)`.
class Tween {
  public:
    /// A handle to no tween.
    Tween() = default;

    ///@{
    /// Running, or waiting out its delay; false once it completed, was killed or lost its target.
    [[nodiscard]] bool active() const;
    explicit operator bool() const { return active(); }
    ///@}

    /// The curve of the motion; out-quad when none is set.
    Tween SetEase(Ease ease);
    /// With the curve's overshoot (Back) or number of flashes (Flash).
    Tween SetEase(Ease ease, float shape);
    /// With the curve's amplitude and period (Elastic) or number of flashes and decay (Flash).
    Tween SetEase(Ease ease, float shape, float period);
    /// Runs `loops` cycles in all (-1: without end; 0 or 1: once).
    Tween SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Waits this many seconds of game time before starting (negative or NaN: none). Start values
    /// are read when the delay is over.
    Tween SetDelay(float seconds);
    /// Called after every advance that moved the value, the last one included.
    Tween OnUpdate(std::function<void()> callback);
    /// Called once, after the last cycle ends (never for endless loops, never when killed).
    Tween OnComplete(std::function<void()> callback);
    /// Ties the tween to a host object or component as well as its target: it dies with either.
    Tween LinkTo(const Object& host);

    /// Stops the tween where it is, without its completion callback.
    void Kill();

    /// For a frame task: `co_await tween.WaitForCompletion();` resumes on the first frame after
    /// the tween completed or was killed (the next frame when that has already happened).
    [[nodiscard]] WaitUntil WaitForCompletion() const;

    /// Whether both handles name the same tween.
    bool operator==(const Tween&) const = default;

  private:
    friend class TweenSystem;
    Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
        : _system(system), _index(index), _generation(generation) {}

    TweenSystem* _system = nullptr;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

}  // namespace Pelk
