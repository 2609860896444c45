#pragma once

// Counts the heap allocations of a whole program: include this in exactly one source of the
// program (it replaces the global operator new and delete). The sanitizer build keeps its own
// allocator: there nothing is replaced and kCountsAllocations is false.

#include <atomic>
#include <cstdlib>
#include <new>

namespace PelkTest {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kCountsAllocations = false;
#else
inline constexpr bool kCountsAllocations = true;
#endif

inline std::atomic<long> gAllocations{0};

/// Allocations made so far.
inline long Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}

/// Allocates through the count, for an allocator of a library's own (Bullet's aligned one).
inline void* CountedAlloc(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
inline void CountedFree(void* p) {
    std::free(p);
}

}  // namespace PelkTest

#if !defined(__SANITIZE_ADDRESS__)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
    if (void* p = PelkTest::CountedAlloc(n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    PelkTest::CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    PelkTest::CountedFree(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
