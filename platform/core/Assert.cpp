/*
 * Reports a failed check and flushes the report before aborting, since abort need not flush open
 * streams.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Pelk {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "pelk: assertion failed: %s (%s) at %s:%d\n", message, condition, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace Pelk
