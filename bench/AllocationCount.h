#pragma once

// Counts every heap allocation of a benchmark program, ours and Bullet's: include it in exactly
// one source of the program (it replaces the global operator new) and call CountBulletAllocations()
// at the start of main.

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace PelkBench {

inline std::atomic<long> gAllocations{0};

/// Allocations made so far.
inline long Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}

inline void* CountedAlloc(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
inline void CountedFree(void* p) {
    std::free(p);
}

/// Sends Bullet's own allocations through the count too.
inline void CountBulletAllocations() {
    btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
}

}  // namespace PelkBench

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    PelkBench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
