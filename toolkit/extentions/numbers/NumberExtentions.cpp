/*
 * Turns numbers into short display text and offers small arithmetic helpers; the functions are
 * stateless, and the one thing they share is a constant table of suffixes. An abbreviation takes
 * the power of 1000 from the number's logarithm, divides by that power and looks up the suffix
 * with it. The float form floors its input and hands over to the int form, which divides in whole
 * numbers. The unsigned and double forms meet in Shortened, which divides in floating point and
 * keeps three digits.
 */
#include "toolkit/extentions/numbers/NumberExtentions.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "platform/services/Culture.h"

namespace Pelk::Extentions::Numbers {

namespace {

constexpr std::array<std::array<char, 3>, 681> MakeSuffixTable() {
    std::array<std::array<char, 3>, 681> table{};
    constexpr std::string_view singles = "kmbtq";
    // The five single letters fill entries 0 to 4, which is where the offset 5 in the loop below
    // comes from; a sixth letter would need both the offset and the table size raised.
    for (std::size_t i = 0; i < singles.size(); ++i) table[i] = {singles[i], '\0', '\0'};
    // The pair (i, j) lands at 5 + 26 * i + j, so "aa" is entry 5 and "zz" is entry 680, the last
    // of the 681.
    for (int i = 0; i < 26; ++i)
        for (int j = 0; j < 26; ++j)
            table[static_cast<std::size_t>(5 + 26 * i + j)] = {static_cast<char>('a' + i),
                                                               static_cast<char>('a' + j), '\0'};
    return table;
}

// ln 1000, rounded to each precision.
constexpr float kLnThousandF = 6.9077554f;
constexpr double kLnThousand = 6.907755278982137;

// A whole float to int: a plain cast of NaN or of a value outside the 32-bit range is undefined.
std::int32_t SaturatingToInt(float whole) {
    if (std::isnan(whole)) return 0;
    // 2^31 is exact as a float while the largest int is not, hence >= here. -2^31 fits an int, so
    // the lower test is a strict < and lets it through to the cast.
    if (whole >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (whole < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(whole);
}

// The first `count` characters of UTF-8 text: a culture's separators may take several bytes.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < text.size() && seen < count; ++seen) {
        // Steps over the lead byte, then over its continuation bytes (10xxxxxx), so the cut never
        // splits a character.
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

}  // namespace

constinit const std::array<NumberExtentions::Suffix, 681> NumberExtentions::CURRENCY_ABBREVATIONS =
    MakeSuffixTable();

namespace {

const char* SuffixFor(const std::array<std::array<char, 3>, 681>& table, int groups) {
    // Group 0, a number below 1000, has no entry; callers return plain text for those before they
    // come here.
    if (groups < 1 || groups > static_cast<int>(table.size()))
        throw std::out_of_range("AbbrivateNum: no suffix for 1000^" + std::to_string(groups));
    return table[static_cast<std::size_t>(groups - 1)].data();
}

// Three significant digits of num / 1000^groups: "0.00" cut to four characters, the point stripped.
std::string Shortened(double num, int groups, const char* suffix) {
    const double v = num / std::pow(1000.0, groups);
    // 1234567 with two groups gives "1.23", while 123456 with one gives "123.46", cut to "123."
    // and then stripped to "123".
    std::string s = FirstCharacters(Culture::Current().Format("{0:0.00}", {v}), 4);
    const std::size_t first = s.find_first_not_of('.');
    if (first == std::string::npos) {
        s.clear();
    } else {
        s = s.substr(first, s.find_last_not_of('.') - first + 1);
    }
    return s + suffix;
}

}  // namespace

std::string NumberExtentions::GetOrderText(std::int32_t index, bool withNumber) {
    const std::int32_t r = index % 100;  // keeps the sign of index
    // One unsigned comparison covers 11 to 19: a smaller r wraps to a huge value and fails. 112
    // leaves 12 and is a teen, 21 is not. Negative remainders never match, so they fall through to
    // "th".
    const bool teen = static_cast<std::uint32_t>(r - 11) <= 8u;
    const std::int32_t d = r % 10;
    if (withNumber) {
        const char* format = "{0}th";
        if (!teen) {
            if (d == 3)
                format = "{0}rd";
            else if (d == 2)
                format = "{0}nd";
            else if (d == 1)
                format = "{0}st";
        }
        return Culture::Current().Format(format, {index});
    }
    if (teen) return "TH";
    if (d == 1) return "ST";
    if (d == 2) return "ND";
    if (d == 3) return "RD";
    return "TH";
}

bool NumberExtentions::Between(std::int32_t x, std::int32_t min, std::int32_t max, bool inclusive) {
    return inclusive ? (min <= x && x <= max) : (min < x && x < max);
}

bool NumberExtentions::Between(float x, float min, float max, bool inclusive) {
    float lo = min;
    float hi = max;
    // Bounds 10 and 0 are swapped, so 5 lies between them, whereas the integer form answers false.
    // A NaN bound fails this test and then the final comparison too.
    if (min > max) {
        lo = max;
        hi = min;
    }
    return inclusive ? (lo <= x && x <= hi) : (lo < x && x < hi);
}

std::int32_t NumberExtentions::Pow(std::int32_t val, std::int32_t pow) {
    // Unsigned arithmetic wraps where signed overflow would be undefined.
    std::uint32_t result = 1;
    // Pow(10, 10) wraps to 1410065408.
    for (std::int32_t i = 0; i < pow; ++i) result *= static_cast<std::uint32_t>(val);
    return static_cast<std::int32_t>(result);
}

float NumberExtentions::Pow(float val, std::int32_t pow) {
    float result = 1.0f;
    for (std::int32_t i = 0; i < pow; ++i) result *= val;
    return result;
}

double NumberExtentions::Pow(double val, std::int32_t pow) {
    double result = 1.0;
    for (std::int32_t i = 0; i < pow; ++i) result *= val;
    return result;
}

double NumberExtentions::Lerp(float t, double start, double end) {
    // A NaN `t` fails both comparisons and passes through to the result.
    const float clamped = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (end - start) * static_cast<double>(clamped) + start;
}

Vector2 NumberExtentions::DegreeToDirection(float deg) {
    const float rad = deg * 0.0174532924f;
    return {std::cos(rad), std::sin(rad)};
}

std::string NumberExtentions::AbbrivateNum(float num) {
    // Flooring comes first because a bare cast would truncate towards zero: -0.5 reads as "-1",
    // and 999.9 stays "999".
    return AbbrivateNum(SaturatingToInt(std::floor(num)));
}

std::string NumberExtentions::AbbrivateNum(std::int32_t num) {
    const Culture& culture = Culture::Current();
    if (num <= 999) return culture.Format("{0}", {num});
    // An int reaches at most three groups, and 1000^3 still fits 32 bits, so the integer Pow
    // cannot wrap here.
    int groups = static_cast<int>(std::log(static_cast<float>(num)) / kLnThousandF);
    std::int32_t quotient = num / Pow(1000, groups);
    // Just below 10^9 the float conversion rounds up to 10^9 itself and the logarithm counts one
    // group too many, which would show 999,999,999 as "0.00b"; step back to the true group.
    if (quotient == 0) {
        --groups;
        quotient = num / Pow(1000, groups);
    }
    return culture.Format("{0:0.00}{1}", {quotient, SuffixFor(CURRENCY_ABBREVATIONS, groups)});
}

std::string NumberExtentions::AbbrivateNum(std::uint64_t num) {
    if (num <= 999) return Culture::Current().Format("{0}", {num});
    // Above 2^53 the conversion rounds, which three displayed digits do not show.
    const double value = static_cast<double>(num);
    const int groups = static_cast<int>(std::log(value) / kLnThousand);
    return Shortened(value, groups, SuffixFor(CURRENCY_ABBREVATIONS, groups));
}

std::string NumberExtentions::AbbrivateNum(double num) {
    // Negative infinity also leaves here, and NaN fails the comparison and reaches the throw
    // below. 999.7 is rounded after the test, so it reads as a grouped 1000 with no suffix.
    if (num < 1000.0) return Culture::Current().FormatNumber(num, "N0");
    // Checked before the group count: converting NaN or infinity to int is undefined.
    if (std::isnan(num) || std::isinf(num))
        throw std::out_of_range("AbbrivateNum: NaN and infinity have no abbreviation");
    const int groups = static_cast<int>(std::log(num) / kLnThousand);
    return Shortened(num, groups, SuffixFor(CURRENCY_ABBREVATIONS, groups));
}

}  // namespace Pelk::Extentions::Numbers
