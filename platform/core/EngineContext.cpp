#include "platform/core/EngineContext.h"

#include <stdexcept>

namespace Pelk {

namespace {
EngineContext* gCurrent = nullptr;
}  // namespace

EngineContext& EngineContext::Current() {
    if (!gCurrent) throw std::logic_error("no engine is running");
    return *gCurrent;
}

bool EngineContext::HasCurrent() {
    return gCurrent != nullptr;
}

void EngineContext::Push(EngineContext& context) {
    context._previous = gCurrent;
    gCurrent = &context;
}

void EngineContext::Pop(EngineContext& context) {
    // Engines end in the reverse order they were made; one that ends out of turn leaves the chain.
    if (gCurrent == &context) {
        gCurrent = context._previous;
        return;
    }
    for (EngineContext* c = gCurrent; c; c = c->_previous)
        if (c->_previous == &context) {
            c->_previous = context._previous;
            return;
        }
}

}  // namespace Pelk
