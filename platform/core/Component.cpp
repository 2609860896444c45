/*
 * Keeps the process-wide table of component types and carries out the component calls that depend
 * on its scene object. Registration and lookup share one table behind one mutex. Enabling and
 * disabling store a flag first and reach the lifetime only while the object is active. Tasks
 * travel from object to scene to context to find the scheduler, and a gap anywhere on that path
 * means no task runs.
 */
#include "platform/core/Component.h"

#include <deque>
#include <map>
#include <mutex>

#include "platform/core/EngineContext.h"
#include "platform/core/FrameTask.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace Pelk {

namespace {
struct Registry {
    // A deque, because push_back leaves existing elements in place: byName and the callers of Add
    // keep pointers and references to them.
    std::deque<ComponentType> types;
    std::map<std::string, const ComponentType*, std::less<>> byName;
    std::mutex mutex;
};
Registry& TheRegistry() {
    static Registry r;
    return r;
}
}  // namespace

const ComponentType& ComponentType::Add(ComponentType type) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    if (auto it = r.byName.find(type.name); it != r.byName.end()) {
        if (it->second->cppType != type.cppType)
            throw std::logic_error("two component classes are registered as \"" + type.name + "\"");
        return *it->second;
    }
    r.types.push_back(std::move(type));
    // The key comes from the stored entry, since `type` has already been moved from.
    r.byName[r.types.back().name] = &r.types.back();
    return r.types.back();
}

const ComponentType* ComponentType::Find(std::string_view name) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentType::All() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::vector<const ComponentType*> out;
    for (auto& [n, t] : r.byName) out.push_back(t);
    return out;
}

Component::~Component() = default;

Transform& Component::transform() const {
    return _object->transform();
}
const std::string& Component::name() const {
    return _object->name;
}
bool Component::CompareTag(std::string_view tag) const {
    return _object->CompareTag(tag);
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _object && _object->activeInHierarchy();
}

// The flag changes before any notification, so code run by it already sees the new state. With no
// object, an inactive object or no lifetime, only the flag changes.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_object || !_object->activeInHierarchy()) return;
    Lifetime* life = _object->lifetime();
    if (!life) return;
    if (enabled) {
        life->NotifyActivated(*this);
    } else {
        life->NotifyDeactivated(*this);
    }
}

namespace {
TaskScheduler* TasksOf(const SceneObject* obj) {
    EngineContext* context = obj && obj->scene() ? obj->scene()->context() : nullptr;
    return context ? context->tasks : nullptr;
}
}  // namespace

void Component::StartTask(FrameTask task) {
    // Outside a running scene a host cannot run tasks: the task ends before its first step.
    if (TaskScheduler* tasks = TasksOf(_object)) tasks->Start(*this, std::move(task));
}

void Component::StopAllTasks() {
    if (TaskScheduler* tasks = TasksOf(_object)) tasks->StopAll(*this);
}

}  // namespace Pelk
