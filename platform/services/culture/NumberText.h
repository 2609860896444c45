#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The number-format engine behind Culture: standard and custom formats written with a culture's
// symbols. Knows nothing of ICU; Culture fills the symbols from it.
namespace Pelk::detail {

/// The symbols and layout a culture writes numbers with (UTF-8).
struct NumberSymbols {
    std::string decimal = ".";
    std::string group = ",";
    std::string minus = "-";
    std::string plus = "+";
    std::string percent = "%";
    std::string permille = "\u2030";
    /// Digits per group from the decimal point leftwards; the last size repeats. Empty: no grouping.
    std::vector<int> groupSizes{3};
    /// Text before and after the number in a percentage ("" and "%" for en-US, "%" and "" for tr-TR).
    std::string percentPrefix;
    std::string percentSuffix = "%";
};

using NumberValue = std::variant<double, float, std::int64_t, std::uint64_t, std::string>;

/// Formats a value with a standard ("N2") or custom ("#,##0.0") format; an empty format is "G".
/// Throws std::invalid_argument for a format that does not apply to the value.
std::string FormatValue(const NumberSymbols& symbols, const NumberValue& value, std::string_view format);

/// The shortest text that reads back as the same value ("0.1", "1E+10", "-0", "NaN").
std::string ShortestText(const NumberSymbols& symbols, double value);
std::string ShortestText(const NumberSymbols& symbols, float value);

}  // namespace Pelk::detail
