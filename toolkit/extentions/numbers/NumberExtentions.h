#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/math/Vector2.h"

namespace Pelk::Extentions::Numbers {

/// Numeric helpers: English ordinals, range tests, integer powers, a clamped double lerp, the
/// direction of an angle, and short texts of large amounts ("1.23k", "45.6m", "789b", "1.00aa").
/// Every text is written in the current culture (Culture::Current()): its decimal separator, group
/// separator and negative sign.
struct NumberExtentions {
    /// The ordinal of `index` ("21st", "112th", "-21th") with `withNumber`, otherwise only its suffix
    /// in capitals ("ST", "ND", "RD", "TH").
    [[nodiscard]] static std::string GetOrderText(std::int32_t index, bool withNumber);

    /// min < x < max (min <= x <= max when `inclusive`); the bounds are taken as given, so
    /// min > max is always false.
    [[nodiscard]] static bool Between(std::int32_t x, std::int32_t min, std::int32_t max,
                                      bool inclusive = false);
    /// As the integer form, but the bounds are put in order first. Any NaN makes it false.
    [[nodiscard]] static bool Between(float x, float min, float max, bool inclusive = false);

    /// `val` multiplied `pow` times, wrapping around on overflow; 1 for any `pow` below 1 (no
    /// reciprocal for negative powers).
    [[nodiscard]] static std::int32_t Pow(std::int32_t val, std::int32_t pow);
    /// `val` multiplied `pow` times in single precision; 1 for any `pow` below 1.
    [[nodiscard]] static float Pow(float val, std::int32_t pow);
    /// `val` multiplied `pow` times in double precision; 1 for any `pow` below 1.
    [[nodiscard]] static double Pow(double val, std::int32_t pow);

    /// (end - start) * t + start in double precision, with `t` clamped to [0, 1] first.
    [[nodiscard]] static double Lerp(float t, double start, double end);

    /// (cos, sin) of `deg` degrees, in single precision: 0 gives (1, 0), 90 gives (about 0, 1).
    [[nodiscard]] static Vector2 DegreeToDirection(float deg);

    /// `num` floored to a whole number and then abbreviated as the int form does. The conversion
    /// to int is defined for every float: NaN gives 0, and values beyond the int range (the
    /// infinities included) saturate at its ends, so +inf reads as 2147483647 ("2.00b").
    [[nodiscard]] static std::string AbbrivateNum(float num);
    /// Up to 999 (every negative number included) the plain number without grouping ("-5000");
    /// from 1000 the whole number of thousands-groups with two zero decimals and the suffix
    /// ("12.00k" for 12345, "1.00m" for 1234567).
    [[nodiscard]] static std::string AbbrivateNum(std::int32_t num);
    /// Up to 999 the plain number; from 1000 three significant digits and the suffix ("1.23k",
    /// "12.3k", "123k"; 999999 gives "1000k" and the largest value "18.4aa").
    [[nodiscard]] static std::string AbbrivateNum(std::uint64_t num);
    /// Below 1000 the number rounded to a whole one with group separators ("N0": "-1,234,568");
    /// from 1000 as the unsigned form ("1.23m", "1.00aa" for 1e18, "179ds" for the largest
    /// double). Throws std::out_of_range for NaN and +infinity, which have no abbreviation.
    [[nodiscard]] static std::string AbbrivateNum(double num);

  private:
    friend struct NumberExtentionsTableProbe;

    /// A suffix of at most two letters, zero-terminated.
    using Suffix = std::array<char, 3>;
    /// "k", "m", "b", "t", "q", then "aa" to "zz": the suffix of 1000^n is entry n - 1. Constant-
    /// initialised, so it is complete before any code runs and never changes.
    static const std::array<Suffix, 681> CURRENCY_ABBREVATIONS;
};

}  // namespace Pelk::Extentions::Numbers
