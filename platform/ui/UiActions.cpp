/*
 * Maps "Type.Method" names to callable operations and runs the one that a scene's action names.
 * Register fills one process-wide table; Invoke walks the target's components and looks their
 * names up in it.
 */
#include "platform/ui/UiActions.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Pelk {

namespace {

// Built on first use, so registering from another file's static initialiser works too.
std::map<std::string, UiActions::Operation, std::less<>>& Registry() {
    static std::map<std::string, UiActions::Operation, std::less<>> registry;
    return registry;
}

const UiActions::Operation* Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    // An empty function counts as not registered, since calling one would throw.
    return it == r.end() || !it->second ? nullptr : &it->second;
}

}  // namespace

void UiActions::Register(const std::string& name, Operation op) {
    Registry()[name] = std::move(op);
}

bool UiActions::Has(std::string_view name) {
    return Find(name) != nullptr;
}

bool UiActions::Invoke(const UiAction& action) {
    SceneObject* target = action.target.Get();
    if (!target) {
        Debug::LogWarning("UI action \"" + action.method + "\": its target object is not there");
        return false;
    }
    const Arg arg{action.arg, action.number, action.text};
    std::size_t dot = action.method.find('.');
    for (const auto& c : target->components()) {
        if (c->destroyPending()) continue;
        const std::string& typeName = c->componentType().name;
        const Operation* op = nullptr;
        if (dot != std::string::npos) {
            // The part before the dot must equal the component's type name, so "B.Go" passes over
            // a component of type A.
            if (std::string_view(action.method).substr(0, dot) == typeName) op = Find(action.method);
        } else {
            op = Find(typeName + "." + action.method);
        }
        if (op) {
            (*op)(*c, arg);
            // The first match ends the walk, so the component list is not read again after the
            // operation has run.
            return true;
        }
    }
    Debug::LogWarning("UI action \"" + action.method + "\": nothing on \"" + target->name +
                      "\" has such an operation");
    return false;
}

}  // namespace Pelk
