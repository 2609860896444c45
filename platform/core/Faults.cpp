/*
 * Turns an exception caught from a component into one line of text, then disables that component.
 * The line joins the event, the type name, the object's path and the exception's message. It is
 * written before the disabling, so it comes ahead of anything OnDisable reports.
 */
#include "platform/core/Faults.h"

#include <cstdio>
#include <exception>
#include <vector>

#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace Pelk {

// Collects names from the object up to its root, then joins them backwards: Char, Row, Level gives
// "Level/Row/Char".
std::string PathOf(const SceneObject& obj) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = &obj; o; o = o->parentObject()) chain.push_back(o);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name;
    }
    return path;
}

namespace {
std::string WhatOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

// Prefers the log of the component's own scene over the current engine's; null sends the line to
// stderr.
Log* LogOf(const Component& c) {
    if (Scene* s = c.object().scene())
        if (EngineContext* context = s->context(); context && context->log) return context->log;
    return EngineContext::HasCurrent() ? EngineContext::Current().log : nullptr;
}
}  // namespace

// SetEnabled clears the flag before notifying, so a nested fault from OnDisable finds enabled()
// false and does not disable again.
void ContainFault(Component& c, std::string_view event) {
    std::string line = std::string(event) + " of " + c.componentType().name + " on '" + PathOf(c.object()) +
                       "' threw: " + WhatOf(std::current_exception()) + "; the component is disabled";
    if (Log* log = LogOf(c)) {
        log->Error(line);
    } else {
        std::fprintf(stderr, "error: %s\n", line.c_str());
    }
    // Its OnDisable runs as for any disabled component; a throw there is contained as well.
    if (c.enabled()) c.SetEnabled(false);
}

}  // namespace Pelk
