/*
 * Turns an integer, a floating-point value or a ready string into text laid out by a format string
 * and a culture's symbols. FormatValue first breaks the number into decimal digits, a scale and a
 * sign, and everything after that works on those digits, so rounding never goes back through
 * binary arithmetic. A letter with up to three digits leads to Standard; any other format goes to
 * Custom, which reads the pattern, rounds to it and then writes. In both paths rounding has to
 * come before the sign and the exponent are written, because it can turn the number into zero or
 * carry it into a new leading digit. Nothing is shared between calls: each one works on its own
 * copy of the digits.
 */
#include "platform/services/culture/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Pelk::detail {
namespace {

// A number as decimal digits: value = 0.d1d2d3... x 10^scale. Doubles and floats enter as their
// shortest round-trip digits, so 1.005 rounds to 1.01 with "0.00", as a reader expects.
struct Decimal {
    std::string digits;  // no leading or trailing zeros; empty for zero
    // Where the point falls, counted from the first digit: 1234.5 is "12345" with scale 4, and
    // 0.05 is "5" with scale -1.
    int scale = 0;
    // Can be set on a zero too, from -0.0 or a small negative number that was rounded away, so
    // writers test zero() as well before they put a minus.
    bool negative = false;
    [[nodiscard]] bool zero() const { return digits.empty(); }
};

// Restores the trailing half of the digits rule after a cut. The scale counts from the front, so
// dropping zeros at the back leaves it alone: "1200" with scale 4 becomes "12" with scale 4.
// Leading zeros are the caller's business.
void Trim(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.scale = 0;
}

// Takes the digits from the shortest scientific text of `v`: 1234.5 prints as 1.2345e+03, giving
// "12345" and scale 3 + 1. `F` matters, since the shortest digits of a float are fewer than those
// of the same value widened to double. `v` must be finite, because the parsing relies on an 'e' in
// the text.
template <class F>
Decimal FromFloating(F v) {
    Decimal d;
    d.negative = std::signbit(v);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t e = s.find('e');
    for (char c : s.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    std::string_view ex = s.substr(e + 1);
    bool negExp = ex.front() == '-';
    // from_chars accepts no leading '+', so the exponent's sign is taken off by hand.
    if (ex.front() == '-' || ex.front() == '+') ex.remove_prefix(1);
    int exponent = 0;
    std::from_chars(ex.data(), ex.data() + ex.size(), exponent);
    d.scale = (negExp ? -exponent : exponent) + 1;
    std::size_t lead = d.digits.find_first_not_of('0');
    // All digits are zero only for zero itself, which is stored as no digits; the sign read above
    // survives, so -0.0 stays negative.
    if (lead == std::string::npos) {
        d.digits.clear();
    } else {
        d.digits.erase(0, lead);
        d.scale -= static_cast<int>(lead);
    }
    Trim(d);
    return d;
}

// The scale is the digit count before trimming, so it must be set before Trim: 1200 gives scale 4
// and then digits "12".
Decimal FromUnsigned(std::uint64_t u) {
    Decimal d;
    if (u == 0) return d;
    d.digits = std::to_string(u);
    d.scale = static_cast<int>(d.digits.size());
    Trim(d);
    return d;
}

// The magnitude is computed in unsigned arithmetic because the lowest int64 has no positive
// counterpart; 0 - 2^63 wraps to exactly 2^63.
Decimal FromInteger(std::int64_t v) {
    Decimal d = FromUnsigned(v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
    d.negative = v < 0;
    return d;
}

// Keeps the first `pos` digits, rounding half away from zero; a number that rounds to nothing
// becomes zero (its sign is kept for the caller to decide on).
void RoundTo(Decimal& d, int pos) {
    int n = static_cast<int>(d.digits.size());
    // Nothing lies past the cut. A zero, having no digits, also leaves here for any `pos` from 0
    // up.
    if (pos >= n) return;
    // The first digit is at least two places below the last one kept, so the value is under half a
    // unit: 0.004 to one decimal has scale -2 and `pos` -1.
    if (pos < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    bool up = d.digits[static_cast<std::size_t>(pos)] >= '5';
    d.digits.resize(static_cast<std::size_t>(pos));
    if (up) {
        // Carries past trailing nines, which become zeros and are simply dropped: 1.995 to two
        // decimals keeps "199", steps back over both nines and ends as "2".
        int i = pos;
        while (i > 0 && d.digits[static_cast<std::size_t>(i - 1)] == '9') --i;
        if (i > 0) {
            d.digits.resize(static_cast<std::size_t>(i));
            ++d.digits.back();
        } else {
            // Every kept digit was a nine, or none was kept, so the carry makes a new leading
            // digit: 9.99 to one decimal becomes "1" with scale 2, that is 10.0.
            d.digits = "1";
            ++d.scale;
        }
    }
    Trim(d);
}

// Gives '0' for places outside the stored digits on either side. A negative `i` is a zero between
// the point and the first digit, as in 0.05; an `i` past the end is a trimmed zero, as in 1200.
char DigitAt(const Decimal& d, int i) {
    return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
}

std::string IntegerDigits(const Decimal& d) {
    if (d.scale <= 0) return "0";
    std::string s;
    for (int i = 0; i < d.scale; ++i) s.push_back(DigitAt(d, i));
    return s;
}

// Cuts without rounding, so the number must already be rounded to `count` decimals.
std::string FractionDigits(const Decimal& d, int count) {
    std::string s;
    for (int k = 0; k < count; ++k) s.push_back(DigitAt(d, d.scale + k));
    return s;
}

// Walks from the right, repeating the last size; a size of 0 ends the grouping. With sizes {3, 2},
// "1234567" is cut at 4 and 2 and reads 12,34,567.
std::string Grouped(const std::string& digits, const NumberSymbols& sym) {
    if (sym.groupSizes.empty() || sym.group.empty()) return digits;
    std::vector<std::size_t> cuts;  // positions, from the right, where a separator goes
    std::size_t pos = digits.size();
    std::size_t index = 0;
    int size = sym.groupSizes[0];
    // Strictly greater, so a number that exactly fills its group gets no separator in front: "123"
    // stays "123".
    while (size > 0 && pos > static_cast<std::size_t>(size)) {
        pos -= static_cast<std::size_t>(size);
        cuts.push_back(pos);
        if (index + 1 < sym.groupSizes.size()) size = sym.groupSizes[++index];
    }
    std::string out;
    std::size_t from = 0;
    // The cuts were gathered right to left, so they are read backwards to build the text left to
    // right.
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
        out.append(digits, from, *it - from).append(sym.group);
        from = *it;
    }
    out.append(digits, from, std::string::npos);
    return out;
}

// Call after rounding: -0.001 with two decimals has become zero by then and gets no minus.
std::string Sign(const Decimal& d, const NumberSymbols& sym) {
    return d.negative && !d.zero() ? sym.minus : "";
}

void AppendExponent(std::string& out, const NumberSymbols& sym, int exponent, char letter, int minDigits,
                    bool showPlus) {
    out.push_back(letter);
    if (exponent < 0)
        out += sym.minus;
    else if (showPlus)
        out += sym.plus;
    // Widened before negating, so that even the lowest int has a magnitude.
    std::string digits = std::to_string(exponent < 0 ? -static_cast<long long>(exponent) : exponent);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

// "G": fixed notation unless the exponent is past `maxDigits` or below -5.
std::string General(Decimal d, const NumberSymbols& sym, int maxDigits, char letter, bool keepNegativeZero) {
    std::string out = d.negative && (!d.zero() || keepNegativeZero) ? sym.minus : "";
    int digPos = d.scale;
    // With scale -3, 0.0001 stays in fixed notation; 0.00001 has scale -4 and becomes 1E-05.
    bool scientific = digPos > maxDigits || digPos < -3;
    if (scientific) digPos = 1;
    int cur = 0;
    int n = static_cast<int>(d.digits.size());
    if (digPos > 0) {
        // While positive, `digPos` counts the integer digits still to write, with zeros standing
        // in for trimmed ones. Once negative, it counts the zeros due right after the point.
        do {
            out.push_back(cur < n ? d.digits[static_cast<std::size_t>(cur++)] : '0');
        } while (--digPos > 0);
    } else {
        out.push_back('0');
    }
    if (cur < n || digPos < 0) {
        out += sym.decimal;
        for (; digPos < 0; ++digPos) out.push_back('0');
        while (cur < n) out.push_back(d.digits[static_cast<std::size_t>(cur++)]);
    }
    if (scientific) AppendExponent(out, sym, d.scale - 1, letter == 'g' ? 'e' : 'E', 2, true);
    return out;
}

// Keeps `precision` + 1 significant digits, one of them before the point: 1234.5 with precision 2
// gives 1.23E+003. The exponent is taken after rounding, as 9999 carries to 1.00E+004.
std::string Exponential(Decimal d, const NumberSymbols& sym, int precision, char letter) {
    RoundTo(d, precision + 1);
    std::string out = Sign(d, sym);
    out.push_back(DigitAt(d, 0));
    if (precision > 0) {
        out += sym.decimal;
        for (int i = 1; i <= precision; ++i) out.push_back(DigitAt(d, i));
    }
    AppendExponent(out, sym, d.zero() ? 0 : d.scale - 1, letter == 'e' ? 'e' : 'E', 3, true);
    return out;
}

// Offset of section 1 (negative) or 2 (zero) of a custom format; 0 (the first section) when that
// section is missing or empty.
std::size_t FindSection(std::string_view f, int section) {
    // Offset 0 can also mean "not found" below, since a later section starts after at least one
    // ';'.
    if (section == 0) return 0;
    std::size_t src = 0;
    while (src < f.size()) {
        char ch = f[src++];
        if (ch == '\'' || ch == '"') {
            // Quoted text is skipped whole, so a ';' inside it does not end a section; the escape
            // branch does the same for one character.
            while (src < f.size() && f[src++] != ch) {
            }
        } else if (ch == '\\') {
            if (src < f.size()) ++src;
        } else if (ch == ';') {
            if (--section != 0) continue;
            // In "0;-0;zero" section 1 starts at offset 2 and section 2 at 5. A section followed
            // at once by ';' or by the end of the format counts as empty.
            if (src < f.size() && f[src] != ';') return src;
            return 0;
        }
    }
    return 0;
}

// Several bytes long in UTF-8, so it is compared as a string, and the loops then step over its
// remaining bytes.
constexpr std::string_view kPermille = "\u2030";

// What one section of a custom format asks for, read before a digit is written.
struct CustomPattern {
    int digitCount = 0;                                // placeholders, 0 and #
    int decimalPos = -1;                               // placeholders before the point
    int firstDigit = std::numeric_limits<int>::max();  // placeholders before the first 0
    int lastDigit = 0;                                 // placeholders up to and including the last 0
    bool scientific = false;
    bool thousandSeps = false;
    int scaleAdjust = 0;  // powers of ten: up for % and per mille, down for ',' just before the point
};

// For "#,##0.00" this finds 6 placeholders, 4 of them before the point, `firstDigit` 3,
// `lastDigit` 6, and grouping on. Quoted and escaped characters are passed over so that they never
// count as placeholders.
CustomPattern ReadPattern(std::string_view f, std::size_t section) {
    CustomPattern p;
    // The placeholder count at the latest comma, and how many commas stand together there. Whether
    // they group or scale is known only once the point is found.
    int thousandPos = -1, thousandCount = 0;
    std::size_t src = section;
    while (src < f.size() && f[src] != ';') {
        char ch = f[src++];
        switch (ch) {
            case '#':
                ++p.digitCount;
                break;
            case '0':
                if (p.firstDigit == std::numeric_limits<int>::max()) p.firstDigit = p.digitCount;
                ++p.digitCount;
                p.lastDigit = p.digitCount;
                break;
            case '.':
                if (p.decimalPos < 0) p.decimalPos = p.digitCount;
                break;
            case ',':
                if (p.digitCount > 0 && p.decimalPos < 0) {
                    if (thousandPos >= 0) {
                        if (thousandPos == p.digitCount) {
                            ++thousandCount;
                            break;
                        }
                        // A comma at a new place proves that the earlier one stood between digits,
                        // so it asks for grouping.
                        p.thousandSeps = true;
                    }
                    thousandPos = p.digitCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                p.scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (src < f.size() && f[src++] != ch) {
                }
                break;
            case '\\':
                if (src < f.size()) ++src;
                break;
            case 'E':
            case 'e':
                if ((src < f.size() && f[src] == '0') ||
                    (src + 1 < f.size() && (f[src] == '+' || f[src] == '-') && f[src + 1] == '0')) {
                    // Steps over the sign and the exponent's zeros, which would otherwise be
                    // counted as digit placeholders.
                    while (++src < f.size() && f[src] == '0') {
                    }
                    p.scientific = true;
                }
                break;
            default:
                if (f.substr(src - 1).starts_with(kPermille)) {
                    p.scaleAdjust += 3;
                    src += kPermille.size() - 1;
                }
                break;
        }
    }
    if (p.decimalPos < 0) p.decimalPos = p.digitCount;
    if (thousandPos >= 0) {
        // Commas right before the point divide by 1000 each: "0,," has two, so the scale drops by
        // 6 and 1234567 is written as 1.
        if (thousandPos == p.decimalPos)
            p.scaleAdjust -= thousandCount * 3;
        else
            p.thousandSeps = true;
    }
    return p;
}

// Rounds `d` to what the section for its sign asks. A number that rounds to zero takes the zero
// section when there is one. Returns the section written, its pattern in `p`.
std::size_t RoundToPattern(Decimal& d, std::string_view f, CustomPattern& p) {
    const Decimal original = d;
    std::size_t section = FindSection(f, d.zero() ? 2 : d.negative ? 1 : 0);
    for (;;) {
        p = ReadPattern(f, section);
        if (!d.zero()) {
            // Scaling comes before rounding, so the decimals asked for are those of the scaled
            // number: 0.1234 with "0.0%" becomes 12.34 and then 12.3.
            d.scale += p.scaleAdjust;
            // A scientific pattern keeps as many significant digits as it has placeholders; others
            // keep the decimals that have a placeholder after the point.
            RoundTo(d, p.scientific ? p.digitCount : d.scale + p.digitCount - p.decimalPos);
            if (d.zero()) {
                std::size_t zeroSection = FindSection(f, 2);
                // Runs at most once, since the number is zero on the second pass. Without a zero
                // section this leads back to the first one, so -0.001 with "0.00;(0.00)" gives
                // 0.00.
                if (zeroSection != section) {
                    section = zeroSection;
                    d = original;
                    d.digits.clear();
                    d.scale = 0;
                    continue;
                }
            }
        } else if (!p.scientific) {
            d.scale = 0;
        }
        return section;
    }
}

// Writes a rounded number into a custom format's section, one character of the section at a time.
class CustomWriter {
  public:
    CustomWriter(const Decimal& d, const NumberSymbols& sym, const CustomPattern& p)
        : _d(d), _sym(sym), _decimalPos(p.decimalPos), _digitCount(p.digitCount), _scientific(p.scientific) {
        // Turns counts from the left into positions around the point: 1 is the units, 0 the
        // tenths, -1 the hundredths. For "#,##0.00", `_firstDigit` is 1 and `_lastDigit` is -2.
        _firstDigit = p.firstDigit < p.decimalPos ? p.decimalPos - p.firstDigit : 0;
        _lastDigit = p.lastDigit > p.decimalPos ? p.decimalPos - p.lastDigit : 0;
        if (_scientific) {
            _digPos = p.decimalPos;
            _adjust = 0;
        } else {
            // `_digPos` is the position of the next digit. `_adjust` is how many more (positive)
            // or fewer (negative) integer places the number has than the pattern: 1234567 in
            // "#,##0.00" starts at 7 with 3 extra, and 5 in "000" starts at 3 with -2.
            _digPos = std::max(d.scale, p.decimalPos);
            _adjust = d.scale - p.decimalPos;
        }
        // Uses the positions set above, so it has to come after them.
        if (p.thousandSeps && !sym.group.empty() && !sym.groupSizes.empty()) GroupAt();
        // Starts at the leftmost separator, the last one stored, because digits are written left
        // to right.
        _sepIndex = static_cast<int>(_sepPos.size()) - 1;
    }

    // `section` must be the one the pattern was read from. Call it once per writer, as the text is
    // moved out at the end.
    std::string Write(std::string_view f, std::size_t section, bool minus) {
        if (minus) _out += _sym.minus;
        std::size_t src = section;
        while (src < f.size() && f[src] != ';') {
            char ch = f[src++];
            // Integer digits beyond the placeholders all go before the first one.
            if (_adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) Overflow();
            switch (ch) {
                case '#':
                case '0':
                    Placeholder();
                    break;
                case '.':
                    Point();
                    break;
                case '%':
                    _out += _sym.percent;
                    break;
                // Grouping and scaling were settled when the pattern was read, so the comma itself
                // writes nothing.
                case ',':
                    break;
                case '\'':
                case '"':
                    while (src < f.size() && f[src] != ch) _out.push_back(f[src++]);
                    if (src < f.size()) ++src;
                    break;
                case '\\':
                    if (src < f.size()) _out.push_back(f[src++]);
                    break;
                case 'E':
                case 'e':
                    Exponent(f, src, ch);
                    break;
                default:
                    if (f.substr(src - 1).starts_with(kPermille)) {
                        _out += _sym.permille;
                        src += kPermille.size() - 1;
                    } else {
                        _out.push_back(ch);
                    }
                    break;
            }
        }
        return std::move(_out);
    }

  private:
    // The digit positions (counted from the point) that a group separator follows.
    void GroupAt() {
        std::size_t index = 0;
        int total = _sym.groupSizes[0];
        int size = total;
        // Counts the digits that will really appear: zeros forced by a 0 placeholder are grouped,
        // places left blank by # are not. So 5 in "0,000" reads 0,005, but in "#,###" just 5.
        int numDigits = std::max(_firstDigit, _digPos + (_adjust < 0 ? _adjust : 0));
        while (numDigits > total && size != 0) {
            _sepPos.push_back(total);
            if (index + 1 < _sym.groupSizes.size()) size = _sym.groupSizes[++index];
            total += size;
        }
    }
    // The '\0' marks the end of the stored digits, which callers must tell apart from a real '0'.
    char NextDigit() { return _cur < _d.digits.size() ? _d.digits[_cur++] : '\0'; }
    // Call after writing the digit at `_digPos` and before moving on: the separator at 3 follows
    // the digit at position 4.
    void MaybeSeparator() {
        if (!_sepPos.empty() && _digPos > 1 && _sepIndex >= 0 &&
            _digPos == _sepPos[static_cast<std::size_t>(_sepIndex)] + 1) {
            _out += _sym.group;
            --_sepIndex;
        }
    }
    // For 1234567 in "#,##0.00" this writes "1,23" before the first placeholder takes the 4.
    // Trimmed zeros are put back, so 1000 in "0" keeps its full length.
    void Overflow() {
        while (_adjust > 0) {
            char c = NextDigit();
            _out.push_back(c ? c : '0');
            MaybeSeparator();
            --_digPos;
            --_adjust;
        }
    }
    void Placeholder() {
        char c;
        // The number has no digit this far left, or this close after the point: a zero is written
        // from the first 0 placeholder on, nothing before it.
        if (_adjust < 0) {
            ++_adjust;
            c = _digPos <= _firstDigit ? '0' : '\0';
        } else {
            c = NextDigit();
            // The stored digits have run out: zeros continue up to the last 0 placeholder, and any
            // # after that stays blank.
            if (!c) c = _digPos > _lastDigit ? '0' : '\0';
        }
        if (c) {
            _out.push_back(c);
            MaybeSeparator();
        }
        // The position advances even when nothing was written, so later placeholders and the point
        // stay aligned.
        --_digPos;
    }
    void Point() {
        if (_digPos != 0 || _decimalWritten) return;
        // The point needs something after it, either a 0 placeholder or remaining digits: with
        // "0.##", 5 gives "5" and 5.5 gives "5.5".
        if (_lastDigit < 0 || (_decimalPos < _digitCount && _cur < _d.digits.size())) {
            _out += _sym.decimal;
            _decimalWritten = true;
        }
    }
    // The first E0, E+0 or E-0 of a scientific pattern; any other E is written as it stands.
    void Exponent(std::string_view f, std::size_t& src, char letter) {
        // The sign and zeros after a later E are copied as text here, or they would be taken for
        // placeholders.
        if (!_scientific) {
            _out.push_back(letter);
            if (src < f.size() && (f[src] == '+' || f[src] == '-')) _out.push_back(f[src++]);
            while (src < f.size() && f[src] == '0') _out.push_back(f[src++]);
            return;
        }
        bool showPlus = false;
        if (src < f.size() && f[src] == '0') {
        } else if (src + 1 < f.size() && f[src] == '+' && f[src + 1] == '0') {
            showPlus = true;
            ++src;
        } else if (src + 1 < f.size() && f[src] == '-' && f[src + 1] == '0') {
            ++src;
        } else {
            _out.push_back(letter);
            return;
        }
        int zeros = 0;
        while (src < f.size() && f[src] == '0') {
            ++zeros;
            ++src;
        }
        // `_decimalPos` digits stand before the point, so they come off the exponent: 1234.5 with
        // "0.00E+00" has scale 4 and gives 1.23E+03. The zeros in the pattern set the exponent's
        // minimum width, up to 10.
        AppendExponent(_out, _sym, _d.zero() ? 0 : _d.scale - _decimalPos, letter, std::min(zeros, 10),
                       showPlus);
        _scientific = false;
    }

    // Both are references, so the number and the symbols must outlive the writer.
    const Decimal& _d;
    const NumberSymbols& _sym;
    int _decimalPos, _digitCount;
    // True while the exponent is still to be written; cleared afterwards, which makes any later E
    // plain text.
    bool _scientific;
    int _firstDigit = 0, _lastDigit = 0, _digPos = 0, _adjust = 0;
    std::vector<int> _sepPos;
    int _sepIndex = -1;
    std::size_t _cur = 0;
    bool _decimalWritten = false;
    std::string _out;
};

// A custom format: digit placeholders 0 and #, '.', ',' for grouping (or scaling by 1000 before
// the point), % and per mille, E0/E+0/E-0 exponents, quoted literals and \ escapes, and up to
// three sections (positive; negative; zero). Read the section's pattern, round to it, write.
std::string Custom(Decimal d, const NumberSymbols& sym, std::string_view f) {
    const bool negative = d.negative;
    CustomPattern pattern;
    const std::size_t section = RoundToPattern(d, f, pattern);
    // The minus is added only in the first section, as a negative section shows the sign its own
    // way: -5 gives "-5" with "0" but "(5)" with "0;(0)".
    return CustomWriter(d, sym, pattern).Write(f, section, negative && section == 0 && !d.zero());
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "N2", "f", "E10": a letter and at most three digits. Anything else is a custom format.
bool ParseStandard(std::string_view f, char& letter, int& precision) {
    if (f.empty() || !IsAsciiLetter(f[0]) || f.size() > 4) return false;
    for (char c : f.substr(1))
        if (c < '0' || c > '9') return false;
    letter = f[0];
    // -1 means no precision was given, and Standard picks the default for the letter. At most
    // three digits get here, so stoi cannot overflow.
    precision = f.size() == 1 ? -1 : std::stoi(std::string(f.substr(1)));
    return true;
}

[[noreturn]] void BadFormat(std::string_view f, const char* why) {
    throw std::invalid_argument("number format \"" + std::string(f) + "\": " + why);
}

// `shortestDigits` is the least scale at which a floating value under G or R may switch to an
// exponent. `f` is there for the error text alone.
std::string Standard(Decimal d, const NumberSymbols& sym, char letter, int precision, bool integer,
                     int shortestDigits, std::string_view f) {
    switch (letter) {
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            int p = precision < 0 ? 2 : precision;
            // Cutting at scale + p leaves p decimals: 1234.565 with "N2" is cut after six digits
            // and becomes 1,234.57.
            RoundTo(d, d.scale + p);
            std::string ip = IntegerDigits(d);
            std::string out = Sign(d, sym) + (letter == 'N' || letter == 'n' ? Grouped(ip, sym) : ip);
            if (p > 0) out += sym.decimal + FractionDigits(d, p);
            return out;
        }
        case 'P':
        case 'p': {
            int p = precision < 0 ? 2 : precision;
            // Multiplies by 100 by moving the point. Zero must keep scale 0, or IntegerDigits
            // would write it as "00".
            if (!d.zero()) d.scale += 2;
            RoundTo(d, d.scale + p);
            std::string out = Sign(d, sym) + sym.percentPrefix + Grouped(IntegerDigits(d), sym);
            if (p > 0) out += sym.decimal + FractionDigits(d, p);
            return out + sym.percentSuffix;
        }
        case 'D':
        case 'd': {
            if (!integer) BadFormat(f, "\"D\" applies to whole numbers only");
            std::string ip = d.zero() ? "0" : IntegerDigits(d);
            // The padding counts digits without the sign: -42 with "D5" is -00042.
            if (precision > static_cast<int>(ip.size()))
                ip.insert(0, static_cast<std::size_t>(precision) - ip.size(), '0');
            return Sign(d, sym) + ip;
        }
        case 'E':
        case 'e':
            return Exponential(std::move(d), sym, precision < 0 ? 6 : precision, letter);
        case 'G':
        case 'g':
        case 'R':
        case 'r':
            // "G0" falls through to the shortest form like a plain "G", and R ignores its
            // precision.
            if ((letter == 'G' || letter == 'g') && precision > 0) {
                RoundTo(d, precision);
                return General(std::move(d), sym, precision, letter, false);
            }
            // With this limit a whole number is never switched to an exponent for its size.
            if (integer) return General(std::move(d), sym, std::numeric_limits<int>::max(), letter, false);
            // `d` is copied, not moved, because its digit count is read in the same call and
            // arguments have no fixed order. A double of 1e14 is written out in full, while 1e15
            // has scale 16, past 15, and becomes 1E+15.
            return General(d, sym, std::max(static_cast<int>(d.digits.size()), shortestDigits), letter, true);
        default:
            BadFormat(f, "unknown standard format");
    }
}

}  // namespace

std::string FormatValue(const NumberSymbols& sym, const NumberValue& value, std::string_view format) {
    // A string is returned as it is, whatever the format says.
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    Decimal d;
    bool integer = false;
    int shortestDigits = 15;
    if (auto* i = std::get_if<std::int64_t>(&value)) {
        d = FromInteger(*i);
        integer = true;
    } else if (auto* u = std::get_if<std::uint64_t>(&value)) {
        d = FromUnsigned(*u);
        integer = true;
    } else {
        double v = std::holds_alternative<double>(value) ? std::get<double>(value) : std::get<float>(value);
        // NaN and the infinities ignore the format and must leave before FromFloating, which needs
        // digits and an exponent.
        if (std::isnan(v)) return "NaN";
        if (std::isinf(v)) return v > 0 ? "Infinity" : sym.minus + "Infinity";
        // Converts the float itself rather than the widened `v`, whose shortest digits would show
        // the float's binary error: 0.1f must give 0.1.
        if (auto* fl = std::get_if<float>(&value)) {
            d = FromFloating(*fl);
            shortestDigits = 7;
        } else {
            d = FromFloating(v);
        }
    }
    if (format.empty()) format = "G";
    char letter = 0;
    int precision = -1;
    if (ParseStandard(format, letter, precision))
        return Standard(std::move(d), sym, letter, precision, integer, shortestDigits, format);
    return Custom(std::move(d), sym, format);
}

std::string ShortestText(const NumberSymbols& sym, double value) {
    return FormatValue(sym, value, "R");
}
// A separate overload keeps the value a float inside the variant; widened to double, it would be
// written with extra digits.
std::string ShortestText(const NumberSymbols& sym, float value) {
    return FormatValue(sym, value, "R");
}

}  // namespace Pelk::detail
