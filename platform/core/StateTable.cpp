/*
 * Numbers table slots from one process-wide counter.
 */
#include "platform/core/StateTable.h"

#include <atomic>

namespace Pelk {

// Relaxed order suffices: numbers need only be unique.
std::size_t StateTable::NextSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace Pelk
