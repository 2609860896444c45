#pragma once

#include <cstdint>

/// a + b as 32-bit two's complement: a sum past the limit wraps around instead of overflowing.
/// The game's counters, levels and coins all add this way, as their stored values always have.
[[nodiscard]] constexpr std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

/// a - b, wrapping the same way: undoes WrappingAdd(a, b) for every b.
[[nodiscard]] constexpr std::int32_t WrappingSubtract(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
