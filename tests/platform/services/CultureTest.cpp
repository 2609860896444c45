/*
 * Checks culture-aware number formatting, composite format strings, culture lookup by name and the
 * currency of a region. Most tests walk a table of inputs with the exact text wanted, so a new
 * rule is usually one more row. Separators, signs and percent layout come from the culture, while
 * the format string decides digits and rounding. Two tests change process-wide state, the current
 * culture and the locale variables, and must leave it fit for the tests that follow.
 */
#include "platform/services/Culture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace Pelk {
namespace {

// One row of the standard and custom format tables; both are run with en-US, so `want` uses its
// point and comma.
struct NumberCase {
    double value;
    const char* format;
    const char* want;
};

TEST(Culture, EachCultureWritesItsOwnSeparators) {
    struct Case {
        const char* culture;
        const char* decimal;
        const char* group;
        const char* n0;   // 1234567.8 as "N0"
        const char* n2;   // -1234.5 as "N2"
        const char* fix;  // 3.14159 as "0.00"
    };
    // The French group separator is U+202F, a narrow no-break space, so an ordinary space would
    // not match.
    const Case cases[] = {
        {"en-US", ".", ",", "1,234,568", "-1,234.50", "3.14"},
        {"de-DE", ",", ".", "1.234.568", "-1.234,50", "3,14"},
        {"fr-FR", ",", "\u202f", "1\u202f234\u202f568", "-1\u202f234,50", "3,14"},
        {"tr-TR", ",", ".", "1.234.568", "-1.234,50", "3,14"},
    };
    for (const auto& c : cases) {
        // Adds the culture to the message of a failure inside this turn, since the checks
        // themselves do not print it.
        SCOPED_TRACE(c.culture);
        Culture culture = Culture::Get(c.culture);
        EXPECT_EQ(culture.name(), c.culture);
        EXPECT_EQ(culture.decimalSeparator(), c.decimal);
        EXPECT_EQ(culture.groupSeparator(), c.group);
        EXPECT_EQ(culture.negativeSign(), "-");
        EXPECT_EQ(culture.FormatNumber(1234567.8, "N0"), c.n0);
        EXPECT_EQ(culture.FormatNumber(-1234.5, "N2"), c.n2);
        EXPECT_EQ(culture.FormatNumber(3.14159, "0.00"), c.fix);
    }
    // Swedish writes its minus as U+2212.
    EXPECT_EQ(Culture::Get("sv-SE").FormatNumber(-5, "N0"), "\u22125");
    // Indian grouping: three digits, then twos.
    EXPECT_EQ(Culture::Get("hi-IN").FormatNumber(123456789, "N0"), "12,34,56,789");
}

TEST(Culture, StandardFormatsRoundHalfAwayFromZero) {
    // Rounding works on the shortest decimal text of the number, not on its binary value: the
    // double nearest 1.005 lies slightly below it, yet F2 gives 1.01. P multiplies by 100 first,
    // so 0.1234 is 12.34 and then 12.3%. G turns to an exponent when the whole part needs more
    // digits than the precision, as 12345 does with G3, or when the number is below 0.0001.
    const NumberCase cases[] = {
        {999.4, "N0", "999"},
        {999.6, "N0", "1,000"},
        {-1234567.8, "N0", "-1,234,568"},
        {0.5, "N0", "1"},
        {2.5, "N0", "3"},
        {-2.5, "N0", "-3"},
        {-0.4, "N0", "0"},  // no "-0" for a number that rounds to zero
        {1.005, "F2", "1.01"},
        {1.0, "F3", "1.000"},
        {1234.5678, "F1", "1234.6"},
        {1234.5678, "N", "1,234.57"},
        {1e21, "N1", "1,000,000,000,000,000,000,000.0"},
        {0.1234, "P1", "12.3%"},
        {12345.678, "E3", "1.235E+004"},
        {-0.00012, "e2", "-1.20e-004"},
        {123.456, "G", "123.456"},
        {1e15, "G", "1E+15"},
        {0.0001, "G", "0.0001"},
        {0.00001, "G", "1E-05"},
        {12345.0, "G3", "1.23E+04"},
        {0.1 + 0.2, "R", "0.30000000000000004"},
        {42.0, "", "42"},
    };
    Culture en = Culture::Get("en-US");
    for (const auto& c : cases)
        EXPECT_EQ(en.FormatNumber(c.value, c.format), c.want) << c.format << " " << c.value;
    // The place of the percent sign belongs to the culture: Turkish puts it in front, German
    // behind a no-break space.
    EXPECT_EQ(Culture::Get("tr-TR").FormatNumber(0.25, "P0"), "%25");
    EXPECT_EQ(Culture::Get("de-DE").FormatNumber(0.25, "P0"), "25\u00a0%");
}

TEST(Culture, CustomFormatsPlaceDigitsGroupsAndSections) {
    // Zeros force a digit and # drops it, so 0 with "#" gives nothing. Digits that do not fit the
    // placeholders are kept, as 99.5 with "00" rounds to 100. The section is chosen after
    // rounding: -0.01 with one decimal becomes zero and takes the third section, not the negative
    // one. A negative section brings its own marks, so "(1.50)" has no minus.
    const NumberCase cases[] = {
        {1.005, "0.00", "1.01"},
        {2.345, "0.00", "2.35"},
        {-2.345, "0.00", "-2.35"},
        {-0.001, "0.00", "0.00"},
        {0.0, "00", "00"},
        {7.2, "00", "07"},
        {25.0, "00", "25"},
        {99.5, "00", "100"},
        {100.0, "00", "100"},
        {1234567.0, "#,##0", "1,234,567"},
        {0.0, "#,##0", "0"},
        {1234.5, "#,##0.00", "1,234.50"},
        {1.25, "0.#", "1.3"},
        {2.0, "0.#", "2"},
        {0.0, "#", ""},
        {1234567.0, "0,,", "1"},  // each comma before the point divides by 1000
        {-1.5, "0.00;(0.00)", "(1.50)"},
        {0.0, "0.0;(0.0);zero", "zero"},
        {-0.01, "0.0;(0.0);zero", "zero"},  // rounds to zero: the zero section
        {0.256, "0%", "26%"},
        {5.0, "'#'0", "#5"},
        {5.0, "\\#0 \"pts\"", "#5 pts"},
        {12345.0, "0.00E+00", "1.23E+04"},
        {0.000123, "0.0e0", "1.2e-4"},
        {5551234567.0, "(###) ###-####", "(555) 123-4567"},
    };
    Culture en = Culture::Get("en-US");
    for (const auto& c : cases)
        EXPECT_EQ(en.FormatNumber(c.value, c.format), c.want) << c.format << " " << c.value;
    // The comma and point in a pattern name roles, not characters; the culture supplies the
    // characters written.
    EXPECT_EQ(Culture::Get("de-DE").FormatNumber(1234.5, "#,##0.00"), "1.234,50");
}

TEST(Culture, WholeNumbersAndFloatsKeepTheirOwnPrecision) {
    Culture en = Culture::Get("en-US");
    // Whole numbers must not pass through a double, which would round this value up to
    // 9,223,372,036,854,775,808.
    EXPECT_EQ(en.FormatNumber(std::numeric_limits<std::int64_t>::max(), "N0"), "9,223,372,036,854,775,807");
    // The lowest value has no positive counterpart in 64 signed bits, so its digits cannot be had
    // by simple negation.
    EXPECT_EQ(en.FormatNumber(std::numeric_limits<std::int64_t>::min(), "D"), "-9223372036854775808");
    EXPECT_EQ(en.FormatNumber(std::numeric_limits<std::uint64_t>::max(), "N0"), "18,446,744,073,709,551,615");
    EXPECT_EQ(en.FormatNumber(42, "D5"), "00042");
    // The sign is not counted among the four digits.
    EXPECT_EQ(en.FormatNumber(-42, "0000"), "-0042");
    // A float is formatted from its own shortest text; widened to double, 0.1f would show as
    // 0.10000000149011612.
    EXPECT_EQ(en.FormatNumber(0.1f, "G"), "0.1");
    EXPECT_EQ(en.FormatNumber(7.2f, "00"), "07");
    // Text, NaN and the infinities ignore the number format.
    EXPECT_EQ(en.FormatNumber("text", "N2"), "text");
    EXPECT_EQ(en.FormatNumber(std::nan(""), "0.00"), "NaN");
    EXPECT_EQ(en.FormatNumber(-INFINITY, "N0"), "-Infinity");
    // D takes whole numbers only, and Q is no known format letter; both are errors rather than a
    // fallback.
    EXPECT_THROW((void)en.FormatNumber(1.5, "D"), std::invalid_argument);
    EXPECT_THROW((void)en.FormatNumber(1.5, "Q2"), std::invalid_argument);
}

TEST(Culture, CompositeFormatsFillTheirItems) {
    Culture en = Culture::Get("en-US");
    EXPECT_EQ(en.Format("{0}th", {21}), "21th");
    EXPECT_EQ(en.Format("{0:0.00}{1}", {12, "k"}), "12.00k");
    EXPECT_EQ(Culture::Get("de-DE").Format("{0:0.00}{1}", {12, "k"}), "12,00k");
    EXPECT_EQ(en.Format("{0}{1}", {"1.23", "k"}), "1.23k");
    EXPECT_EQ(en.Format("{1}-{0}-{1}", {1, 2}), "2-1-2");
    // Doubled braces stand for literal ones: the first two give "{", then {0} gives 5, and the
    // last two give "}".
    EXPECT_EQ(en.Format("{{{0}}}", {5}), "{5}");
    // A positive width pads on the left and a negative one on the right. The number format is
    // applied before the padding: 1.25 becomes "1.3" and then fills four places as " 1.3".
    EXPECT_EQ(en.Format("[{0,5}|{1,-3}|{2,4:N1}]", {42, "a", 1.25}), "[   42|a  | 1.3]");
    EXPECT_EQ(en.Format("{0}", std::vector<FormatArg>{2.5}), "2.5");
    // With one argument, these fail for an index out of range, an item left open, a lone closing
    // brace, an index that is no number, an empty width, and an open item with a format.
    for (const char* bad : {"{1}", "{0", "}", "{a}", "{0,}", "x{0:00"}) {
        EXPECT_THROW((void)en.Format(bad, {1}), std::invalid_argument) << bad;
    }
}

TEST(Culture, FloatsPrintAsTheirShortestRoundTripText) {
    struct Case {
        float value;
        const char* want;
    };
    // Negative zero keeps its sign here, unlike -0.4 with N0. 16777216 is written in full while
    // 1e10 takes an exponent.
    const Case cases[] = {
        {0.1f, "0.1"},
        {-3.5f, "-3.5"},
        {1.0f / 3.0f, "0.33333334"},
        {1e10f, "1E+10"},
        {16777216.0f, "16777216"},
        {0.0001f, "0.0001"},
        {1e-5f, "1E-05"},
        {-0.0f, "-0"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
    };
    Culture en = Culture::Get("en-US");
    for (const auto& c : cases) EXPECT_EQ(en.FormatFloat(c.value), c.want) << c.want;
    // The text must read back as exactly the same float, with no tolerance. The list reaches the
    // largest float, the smallest normal one and a subnormal.
    for (float v : {0.1f, 1.0f / 3.0f, 123456.79f, 3.4028235e38f, 1.17549435e-38f, 7e-45f})
        EXPECT_EQ(std::strtof(en.FormatFloat(v).c_str(), nullptr), v) << en.FormatFloat(v);
    EXPECT_EQ(Culture::Get("de-DE").FormatFloat(1.5f), "1,5");
    EXPECT_EQ(en.FormatDouble(0.1), "0.1");
}

TEST(Culture, NamesResolveToKnownCultures) {
    struct Case {
        const char* input;
        const char* name;
        bool neutral;
    };
    // An encoding or modifier after "." or "@" is dropped, an underscore counts as a hyphen, and
    // case does not matter. zh-CN gains its script and becomes zh-Hans-CN. A culture without a
    // region is neutral.
    const Case cases[] = {
        {"en-US", "en-US", false},    {"tr_TR.UTF-8", "tr-TR", false}, {"de_DE.UTF-8@euro", "de-DE", false},
        {"EN-us", "en-US", false},    {"zh-CN", "zh-Hans-CN", false},  {"de", "de", true},
        {"zh-Hant", "zh-Hant", true},
    };
    for (const auto& c : cases) {
        Culture culture = Culture::Get(c.input);
        EXPECT_EQ(culture.name(), c.name) << c.input;
        EXPECT_EQ(culture.isNeutral(), c.neutral) << c.input;
    }
    EXPECT_EQ(Culture::Get("en-US").lcid(), 0x0409);
    EXPECT_EQ(Culture::Invariant().name(), "");
    EXPECT_EQ(Culture::Invariant().FormatNumber(1234.5, "N1"), "1,234.5");
    // "C" is refused here, although FromEnvironment accepts it and answers en-US.
    for (const char* bad : {"xx-YY", "klingon", "C", "-"})
        EXPECT_THROW((void)Culture::Get(bad), std::invalid_argument) << bad;

    Culture::SetCurrent("de-DE");
    // A failed change throws and leaves the earlier culture in force.
    EXPECT_THROW(Culture::SetCurrent("nowhere"), std::invalid_argument);
    EXPECT_EQ(Culture::Current().name(), "de-DE");
    // The current culture outlives this test, so it is set to en-US for those that follow.
    Culture::SetCurrent("en-US");
}

// Sets the locale variables for one case and puts them back afterwards.
class LocaleEnvironment {
  public:
    // Copies the values, since a later setenv may invalidate what getenv returned. A variable that
    // was not set stays an empty optional.
    LocaleEnvironment() {
        for (int i = 0; i < 3; ++i)
            if (const char* v = std::getenv(kNames[i])) _saved[i] = v;
    }
    ~LocaleEnvironment() {
        for (int i = 0; i < 3; ++i) Set(kNames[i], _saved[i]);
    }
    // No value removes the variable, while an empty string sets it to empty; the table below needs
    // both.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};

  private:
    std::optional<std::string> _saved[3];
};

TEST(Culture, EnvironmentNamesTheCultureInPosixOrder) {
    // Must exist before the first Set, so that it saves the original values and restores them
    // however the test ends.
    LocaleEnvironment restore;
    using V = std::optional<std::string>;
    struct Case {
        V all, numeric, lang;
        const char* want;
    };
    // LC_ALL wins over LC_NUMERIC, and that over LANG; an empty value counts as not set. "C" in
    // LC_ALL still wins and gives en-US instead of passing on to LANG, and an unknown name also
    // ends in en-US.
    const Case cases[] = {
        {{}, {}, "de_DE.UTF-8", "de-DE"},
        {"", "", "de_DE.UTF-8", "de-DE"},
        {{}, "fr_FR.UTF-8", "de_DE.UTF-8", "fr-FR"},
        {"tr_TR", "fr_FR", "de_DE", "tr-TR"},
        {"C", {}, "de_DE.UTF-8", "en-US"},
        {{}, {}, "C.UTF-8", "en-US"},
        {{}, {}, "xx_XX.UTF-8", "en-US"},
        {{}, {}, {}, "en-US"},
    };
    for (const auto& c : cases) {
        LocaleEnvironment::Set("LC_ALL", c.all);
        LocaleEnvironment::Set("LC_NUMERIC", c.numeric);
        LocaleEnvironment::Set("LANG", c.lang);
        EXPECT_EQ(Culture::FromEnvironment(), c.want) << c.lang.value_or("-");
    }
}

TEST(Culture, CultureListAndRegionCurrencies) {
    std::vector<CultureEntry> all = Culture::AllCultures();
    ASSERT_GT(all.size(), 700u);
    EXPECT_EQ(all[0].name, "");
    EXPECT_EQ(all[0].lcid, 0x007F);
    // Returns a pointer into `all`, valid while that vector is unchanged. The null checks use
    // ASSERT because the lines after them dereference it.
    auto find = [&](const std::string& name) -> const CultureEntry* {
        for (const auto& e : all)
            if (e.name == name) return &e;
        return nullptr;
    };
    ASSERT_NE(find("en-US"), nullptr);
    EXPECT_EQ(find("en-US")->lcid, 0x0409);
    EXPECT_FALSE(find("en-US")->isNeutral);
    ASSERT_NE(find("de"), nullptr);
    EXPECT_TRUE(find("de")->isNeutral);

    struct Case {
        const char* culture;
        const char* code;
        const char* symbol;
    };
    // The identifier and the name must lead to the same region, so each currency is looked up both
    // ways.
    for (const Case& c : {Case{"en-US", "USD", "$"}, Case{"de-DE", "EUR", "\u20ac"},
                          Case{"tr-TR", "TRY", "\u20ba"}, Case{"en-GB", "GBP", "\u00a3"}}) {
        auto byLcid = Culture::RegionCurrencyFor(Culture::Get(c.culture).lcid());
        ASSERT_TRUE(byLcid.has_value()) << c.culture;
        EXPECT_EQ(byLcid->isoCode, c.code);
        EXPECT_EQ(byLcid->symbol, c.symbol);
        auto byName = Culture::RegionCurrencyFor(std::string_view(c.culture));
        ASSERT_TRUE(byName.has_value());
        EXPECT_EQ(byName->isoCode, c.code);
    }
    // No region: unknown identifiers, neutral cultures, the invariant culture.
    for (int lcid : {0, -1, 0x007F, 0x0007, 0x7FFF'FFFF})
        EXPECT_FALSE(Culture::RegionCurrencyFor(lcid)) << lcid;
    EXPECT_FALSE(Culture::RegionCurrencyFor(std::string_view("de")));
    EXPECT_FALSE(Culture::RegionCurrencyFor(std::string_view("")));

    // Every culture's region either has a three-letter code or none; no lookup fails.
    int withCurrency = 0;
    for (const auto& e : all) {
        auto r = Culture::RegionCurrencyFor(e.lcid);
        if (!r) continue;
        ++withCurrency;
        EXPECT_EQ(r->isoCode.size(), 3u) << e.name;
        EXPECT_FALSE(r->symbol.empty()) << e.name;
    }
    // Without this the loop would also pass if every lookup came back empty.
    EXPECT_GT(withCurrency, 200);
}

TEST(Culture, EveryListedCultureIsFoundByItsNameInAnySpelling) {
    // Names are found without the list where they can be; the result must be the list's entry.
    for (const CultureEntry& e : Culture::AllCultures()) {
        // The invariant culture has no name to look up.
        if (e.name.empty()) continue;
        // For zh-Hans-CN the spellings tried are the name itself, "zh_Hans_CN.UTF-8" and
        // "zh-hans-cn".
        std::string posix = e.name, lower = e.name;
        std::replace(posix.begin(), posix.end(), '-', '_');
        // Goes through unsigned char because tolower is undefined for negative values other than
        // EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        for (const std::string& spelling : {e.name, posix + ".UTF-8", lower}) {
            Culture c = Culture::Get(spelling);
            EXPECT_EQ(c.name(), e.name) << spelling;
            EXPECT_EQ(c.lcid(), e.lcid) << spelling;
            EXPECT_EQ(c.isNeutral(), e.isNeutral) << spelling;
        }
    }
}

}  // namespace
}  // namespace Pelk
