/*
 * Runs coroutines across frames by keeping one entry for each started task. Start takes over the
 * coroutine and Run resumes it; when it awaits, the awaitable calls back into the scheduler, which
 * records the wait in the entry marked by _running. Resume later goes through the entries in order
 * and runs those whose wait is over. Ended entries stay in the vector as empty slots until no task
 * is running, because indexes into it are held during a run.
 */
#include "platform/core/FrameTask.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Faults.h"
#include "platform/core/SceneObject.h"

namespace Pelk {

void WaitSeconds::await_suspend(std::coroutine_handle<> h) {
    EngineContext::Current().tasks->SuspendForSeconds(h, seconds);
}
void NextFrame::await_suspend(std::coroutine_handle<> h) {
    EngineContext::Current().tasks->SuspendForFrame(h);
}
void WaitUntil::await_suspend(std::coroutine_handle<> h) {
    EngineContext::Current().tasks->SuspendUntil(h, std::move(condition));
}

TaskScheduler::~TaskScheduler() {
    Clear();
}

void TaskScheduler::Clear() {
    for (auto& e : _entries)
        if (e.root) e.root.destroy();
    _entries.clear();
}

std::size_t TaskScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.root && !e.stopped; }));
}

void TaskScheduler::Start(Component& host, FrameTask task) {
    // Ownership of the coroutine frame passes from the FrameTask to the entry, which must destroy
    // it; an empty task is ignored.
    FrameTask::Handle h = task.Release();
    if (!h) return;
    Entry e;
    e.root = h;
    e.host = Ref<Component>(host);
    e.hostKey = &host;
    e.resumeAt = h;
    _entries.push_back(std::move(e));
    // A task on a host whose object is inactive or going ends before its first step; a disabled
    // component still runs tasks.
    if (!host.object().activeInHierarchy() || host.destroyPending()) {
        Finish(_entries.size() - 1);
        return;
    }
    // An exception from the first step leaves through Start to the caller, whereas Resume contains
    // those of later steps.
    Run(_entries.size() - 1);
}

// Runs can nest. If task 0 starts task 1, _running goes 0, 1, 0 and _stack holds both indexes
// meanwhile, so each wait lands in the right entry. The wait is reset to None first; if it is
// still None afterwards, the task recorded no wait and is finished.
void TaskScheduler::Run(std::size_t index) {
    std::ptrdiff_t outer = _running;
    _running = static_cast<std::ptrdiff_t>(index);
    _stack.push_back(index);
    std::coroutine_handle<> at = _entries[index].resumeAt;
    _entries[index].wait = WaitKind::None;
    at.resume();
    _stack.pop_back();
    _running = outer;
    // The vector may have grown while the task ran: index again.
    Entry& e = _entries[index];
    if (e.root.promise().error) {
        // Copied out first, because Finish destroys the promise that holds it.
        std::exception_ptr err = e.root.promise().error;
        Finish(index);
        std::rethrow_exception(err);
    }
    if (e.stopped || e.root.done() || e.wait == WaitKind::None) Finish(index);
}

// Frees the coroutine but leaves the slot, so the indexes of other entries do not shift.
void TaskScheduler::Finish(std::size_t index) {
    Entry& e = _entries[index];
    if (e.root) e.root.destroy();
    e.root = {};
    e.stopped = true;
    e.condition = nullptr;
    _needsCompact = true;
}

void TaskScheduler::StopAll(const Component& host) {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (e.hostKey != &host || !e.root) continue;
        if (std::find(_stack.begin(), _stack.end(), i) != _stack.end()) {
            // Its frame is executing (it may have started the running one): it ends as soon as it
            // waits again.
            e.stopped = true;
        } else {
            Finish(i);
        }
    }
}

void TaskScheduler::Resume(double now, std::int64_t frame) {
    // Tasks started during this pass land beyond n; they have already run their first step and
    // wait for a later pass.
    const std::size_t n = _entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = _entries[i];
        if (!e.root || e.stopped) continue;
        if (!e.host || !e.host->object().activeInHierarchy()) {
            Finish(i);
            continue;
        }
        // A wait begun in frame 10 is skipped while the frame is 10 and can end from 11 on, even
        // for zero seconds.
        if (e.waitFrame >= frame) continue;
        bool ready = false;
        switch (e.wait) {
            case WaitKind::Seconds:
                // A tolerance for the sums of frame times that land on the deadline.
                ready = now + 1e-6 >= e.deadline;
                break;
            case WaitKind::Frame:
                ready = true;
                break;
            case WaitKind::Condition:
                ready = !e.condition || e.condition();
                break;
            case WaitKind::None:
                ready = true;
                break;
        }
        if (!ready) continue;
        // Taken before Run, which may grow _entries and leave `e` dangling.
        Component* host = e.host.Get();
        try {
            Run(i);
        } catch (...) {
            // The task has ended; its host is disabled and the other tasks go on.
            ContainFault(*host, "a frame task");
        }
    }
    // Erasing shifts indexes, so a Resume called from inside a task leaves this to a later pass.
    if (_needsCompact && _running < 0) {
        _entries.erase(
            std::remove_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.root; }),
            _entries.end());
        _needsCompact = false;
    }
}

void TaskScheduler::SuspendForSeconds(std::coroutine_handle<> h, float seconds) {
    if (_running < 0) return;
    Entry& e = _entries[static_cast<std::size_t>(_running)];
    // The handle may belong to a nested task: the innermost coroutine is resumed, while root
    // remains the one to destroy.
    e.resumeAt = h;
    e.wait = WaitKind::Seconds;
    // Negative, NaN and infinite times count as 0. At time 3.0, waiting 0.5 gives a deadline of
    // 3.5.
    double s = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
    e.deadline = _clock->time + s;
    e.waitFrame = _clock->frame;
}

void TaskScheduler::SuspendForFrame(std::coroutine_handle<> h) {
    if (_running < 0) return;
    Entry& e = _entries[static_cast<std::size_t>(_running)];
    e.resumeAt = h;
    e.wait = WaitKind::Frame;
    e.waitFrame = _clock->frame;
}

void TaskScheduler::SuspendUntil(std::coroutine_handle<> h, std::function<bool()> condition) {
    if (_running < 0) return;
    Entry& e = _entries[static_cast<std::size_t>(_running)];
    e.resumeAt = h;
    e.wait = WaitKind::Condition;
    e.condition = std::move(condition);
    e.waitFrame = _clock->frame;
}

}  // namespace Pelk
