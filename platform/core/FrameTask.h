#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/fwd.h"

namespace Pelk {

/// A routine that runs across frames: a C++20 coroutine started on a host component with
/// Component::StartTask. It can `co_await` WaitSeconds{s}, NextFrame{}, WaitUntil{pred} or
/// another FrameTask (which then runs as part of it). Take parameters by value: a coroutine keeps
/// references to temporaries that are long gone.
class [[nodiscard]] FrameTask {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        FrameTask get_return_object() {
            return FrameTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    FrameTask() = default;
    explicit FrameTask(Handle h) : _h(h) {}
    FrameTask(FrameTask&& o) noexcept : _h(std::exchange(o._h, {})) {}
    FrameTask& operator=(FrameTask&& o) noexcept {
        if (this != &o) {
            if (_h) _h.destroy();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~FrameTask() {
        if (_h) _h.destroy();
    }

    [[nodiscard]] bool done() const { return !_h || _h.done(); }
    Handle Release() { return std::exchange(_h, {}); }

    // Awaiting a task runs it as a step of the awaiting one.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        _h.promise().continuation = parent;
        return _h;
    }
    void await_resume() {
        if (_h && _h.promise().error) std::rethrow_exception(_h.promise().error);
    }

  private:
    Handle _h;
};

/// Resumes on the first frame at which `seconds` of game time have passed since the wait began
/// (never in the frame it began, even for 0).
struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

/// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

/// Resumes on the first later frame at which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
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
    void Clear();
    [[nodiscard]] std::size_t count() const;

    // Used by the awaitables above: record what the running task waits for.
    void SuspendForSeconds(std::coroutine_handle<> h, float seconds);
    void SuspendForFrame(std::coroutine_handle<> h);
    void SuspendUntil(std::coroutine_handle<> h, std::function<bool()> condition);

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
