#include "platform/core/EngineContext.h"

#include <stdexcept>

#include "platform/core/Assert.h"

namespace Pelk {

void EngineContext::NoEngine() {
    throw std::logic_error("no engine is running");
}

void EngineContext::Push(EngineContext& context) {
    context._previous = sCurrent;
    sCurrent = &context;
}

void EngineContext::Pop(EngineContext& context) {
    // Engines end in the reverse order they were made; one that ends out of turn leaves the chain.
    if (sCurrent == &context) {
        sCurrent = context._previous;
        return;
    }
    for (EngineContext* c = sCurrent; c; c = c->_previous)
        if (c->_previous == &context) {
            c->_previous = context._previous;
            return;
        }
    PELK_ASSERT(false, "an engine context popped that was never pushed");
}

}  // namespace Pelk
