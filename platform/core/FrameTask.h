#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/fwd.h"

namespace Pelk {

// Handing the next coroutine back from await_suspend (symmetric transfer) needs tail calls, which
// clang 14 miscompiles silently for WebAssembly: the web build resumes the next one directly, one
// nested call deeper each time, which the short chains of frame tasks afford.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kSymmetricTransfer = false;
#else
inline constexpr bool kSymmetricTransfer = true;
#endif
using TaskTransfer = std::conditional_t<kSymmetricTransfer, std::coroutine_handle<>, void>;

/// A routine that runs across frames: a C++20 coroutine started on a host component with
/// Component::StartTask. It can `co_await` WaitSeconds{s}, NextFrame{}, WaitUntil{pred} or
/// another FrameTask (which then runs as part of it). Take parameters by value: a coroutine keeps
/// references to temporaries that are long gone.
class [[nodiscard]] FrameTask {
  public:
    /// The coroutine's state, as C++ asks of a coroutine type: it keeps the task that awaits this
    /// one and what the body threw. Game code never names it.
    struct promise_type {
        /// @cond coroutine_machinery

        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        FrameTask get_return_object() {
            return FrameTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            template <class P>
            TaskTransfer await_suspend(std::coroutine_handle<P> h) noexcept {
                auto next = h.promise().continuation;
                if constexpr (kSymmetricTransfer)
                    return next ? next : std::noop_coroutine();
                else if (next)
                    next.resume();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        /// @endcond
    };
    /// The coroutine frame a task owns.
    using Handle = std::coroutine_handle<promise_type>;

    /// A task that does nothing (already done).
    FrameTask() = default;
    /// Takes ownership of a coroutine frame (made by the compiler from a coroutine's body).
    explicit FrameTask(Handle h) : _h(h) {}
    ///@{
    /// Moves the coroutine frame over; the source no longer owns one and reads as done.
    FrameTask(FrameTask&& o) noexcept : _h(std::exchange(o._h, {})) {}
    FrameTask& operator=(FrameTask&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ///@}
    /// Frees the coroutine frame if it still owns one.
    ~FrameTask() {
        if (_h) _h.destroy();
    }

    /// Whether the body has run to its end (or there is none).
    [[nodiscard]] bool done() const { return !_h || _h.done(); }
    /// Hands the coroutine frame to the caller, who frees it from then on (the scheduler does).
    Handle Release() { return std::exchange(_h, {}); }

    /// @name Awaited by another task
    /// `co_await task` runs it as a step of the awaiting task and rethrows what it threw.
    ///@{
    /// @cond coroutine_machinery
    bool await_ready() const noexcept { return !_h || _h.done(); }
    template <class P>
    TaskTransfer await_suspend(std::coroutine_handle<P> parent) noexcept {
        _h.promise().continuation = parent;
        if constexpr (kSymmetricTransfer)
            return TaskTransfer(_h);
        else
            _h.resume();  // nothing of this awaiter is touched after: the parent may have run on
    }
    void await_resume() {
        if (_h && _h.promise().error) std::rethrow_exception(_h.promise().error);
    }
    /// @endcond
    ///@}

  private:
    Handle _h;
};

/// Resumes on the first frame at which `seconds` of game time have passed since the wait began
/// (never in the frame it began, even for 0).
struct WaitSeconds {
    /// Seconds of game time to wait; 0 or less waits for the next frame.
    float seconds = 0.0f;
    /// @cond coroutine_machinery
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
    /// @endcond
};

/// Resumes on the next frame.
struct NextFrame {
    /// @cond coroutine_machinery
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
    /// @endcond
};

/// Resumes on the first later frame at which the condition holds.
struct WaitUntil {
    /// Asked once a frame, after the frame events, until it returns true.
    std::function<bool()> condition;
    /// @cond coroutine_machinery
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
    /// @endcond
};

/// Runs the frame tasks of one engine, in the order they were started.
class TaskScheduler {
  public:
    /// `clock` gives the game time and frame at which a wait begins.
    explicit TaskScheduler(const FrameClock& clock) : _clock(&clock) {}
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    /// Starts a task on a host and runs its first step now.
    void Start(Component& host, FrameTask task);
    /// Ends every task of a host (the one running now, if any, ends at its next wait).
    void StopAll(const Component& host);
    /// Resumes the tasks whose waits are over. `now` is the frame's game time.
    void Resume(double now, std::int64_t frame);
    /// Ends every task without resuming it (engine teardown, tests).
    void Clear();
    /// Tasks started and not yet ended.
    [[nodiscard]] std::size_t count() const;

    ///@{
    /// Records what the running task waits for; called by the awaitables above, from inside a
    /// task's step only.
    void SuspendForSeconds(std::coroutine_handle<> h, float seconds);
    void SuspendForFrame(std::coroutine_handle<> h);
    void SuspendUntil(std::coroutine_handle<> h, std::function<bool()> condition);
    ///@}

  private:
    enum class WaitKind { None, Seconds, Frame, Condition };
    struct Entry {
        FrameTask::Handle root;
        Ref<Component> host;
        const Component* hostKey = nullptr;
        std::coroutine_handle<> resumeAt;
        WaitKind wait = WaitKind::None;
        double deadline = 0.0;
        std::int64_t waitFrame = 0;
        std::function<bool()> condition;
        bool stopped = false;
    };
    void Run(std::size_t index);
    void Finish(std::size_t index);

    const FrameClock* _clock;
    std::vector<Entry> _entries;
    std::ptrdiff_t _running = -1;
    std::vector<std::size_t> _stack;
    bool _needsCompact = false;
};

}  // namespace Pelk
