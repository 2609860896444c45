/*
 * Forwards copying, destroying and keeping of objects to whichever engine is current at the time
 * of the call. The component templates copy the whole object first, then use MatchInCopy to find
 * the counterpart of the component they were given.
 */
#include "platform/loop/Objects.h"

#include <stdexcept>

#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"

namespace Pelk {

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
    return Engine::Current().Instantiate(original, parent);
}
SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent) {
    return Engine::Current().Instantiate(original, position, rotation, parent);
}
void Destroy(SceneObject& obj, float delay) {
    Engine::Current().Destroy(obj, delay);
}
void Destroy(Component& c) {
    Engine::Current().Destroy(c);
}
void KeepAcrossLoads(SceneObject& obj) {
    Engine::Current().KeepAcrossLoads(obj);
}

namespace detail {
Component& MatchInCopy(const Component& original, SceneObject& copyRoot) {
    const SceneObject& o = original.object();
    // Matching is by position: the component at index 2 answers with the copy's index 2, so both
    // lists must keep one order.
    for (std::size_t i = 0; i < o.components().size(); ++i)
        if (o.components()[i].get() == &original) return *copyRoot.components().at(i);
    throw std::logic_error("component not found on its own object");
}
}  // namespace detail

}  // namespace Pelk
