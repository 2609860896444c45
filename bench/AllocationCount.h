#pragma once

// Counts every heap allocation of a benchmark program, ours and Bullet's: include it in exactly
// one source of the program (it replaces the global operator new) and call CountBulletAllocations()
// at the start of main.

#include <LinearMath/btAlignedAllocator.h>

#include "tests/support/HeapCount.h"

namespace PelkBench {

using PelkTest::Allocations;

/// Sends Bullet's own allocations through the count too.
inline void CountBulletAllocations() {
    btAlignedAllocSetCustom(&PelkTest::CountedAlloc, &PelkTest::CountedFree);
}

}  // namespace PelkBench
