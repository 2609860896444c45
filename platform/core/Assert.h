#pragma once

/// PELK_ASSERT(condition, "message"): what must never happen inside the engine (a stale physics
/// id, a world stepped while it is locked, bookkeeping that no longer adds up). In a validate
/// build (the `validate` preset, CMake option PELK_VALIDATE) a failed check prints the message,
/// the condition and the place, and stops the program; in every other build the check is not
/// even evaluated and the engine goes on as it would without it (refusing the call, most often).
#if defined(PELK_VALIDATE)
#define PELK_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::Pelk::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define PELK_ASSERT(condition, message) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif

namespace Pelk {

/// Whether PELK_ASSERT checks in this build.
inline constexpr bool kValidate =
#if defined(PELK_VALIDATE)
    true;
#else
    false;
#endif

/// Prints "pelk: assertion failed: MESSAGE (CONDITION) at FILE:LINE" to standard error and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace Pelk
