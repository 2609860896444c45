/*
 * Checks number helpers: ordinals, range tests, powers, blending, directions and above all the
 * shortening of large numbers to a few digits and a suffix. AbbrivateNum has separate overloads
 * for int, float, unsigned 64-bit and double, and they round differently, so the argument type in
 * each case matters as much as its value. Number text follows the process-wide culture, so tests
 * that format numbers use the fixture that sets and restores it. The others are plain tests under
 * a different suite name, as GoogleTest does not allow both kinds in one suite.
 */
#include "toolkit/extentions/numbers/NumberExtentions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/services/Culture.h"

namespace Pelk::Extentions::Numbers {

// Reads the private suffix table.
struct NumberExtentionsTableProbe {
    // Returns a reference to the table itself, so the tests see the entries the class holds and
    // not a copy.
    static const auto& Table() { return NumberExtentions::CURRENCY_ABBREVATIONS; }
};

}  // namespace Pelk::Extentions::Numbers

namespace {

using Pelk::Culture;
using Pelk::Vector2;
using Pelk::Extentions::Numbers::NumberExtentions;
using Pelk::Extentions::Numbers::NumberExtentionsTableProbe;

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every test starts in en-US and leaves the process culture as it found it.
class NumberExtentionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be read before the switch to en-US, or TearDown would restore the wrong culture.
        _previous = Culture::Current().name();
        Culture::SetCurrent("en-US");
    }
    // An empty saved name falls back to en-US.
    void TearDown() override { Culture::SetCurrent(_previous.empty() ? "en-US" : _previous); }

  private:
    std::string _previous;
};

TEST(NumberExtentions, SuffixTableHoldsFiveSinglesThenEveryPairOfLetters) {
    const auto& table = NumberExtentionsTableProbe::Table();
    // 5 single letters and 26 * 26 pairs make 681.
    ASSERT_EQ(table.size(), 681u);
    const char* singles[] = {"k", "m", "b", "t", "q"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(table[i].data(), singles[i]);
    EXPECT_STREQ(table[5].data(), "aa");
    EXPECT_STREQ(table[6].data(), "ab");
    EXPECT_STREQ(table[30].data(), "az");
    EXPECT_STREQ(table[31].data(), "ba");
    // A pair sits at 5 + 26 * first + second, counting letters from 0: "ds" is 5 + 26 * 3 + 18 =
    // 101, and "zz" is 5 + 26 * 25 + 25 = 680.
    EXPECT_STREQ(table[101].data(), "ds");
    EXPECT_STREQ(table[680].data(), "zz");
    // The spot checks above leave most entries unread; collecting all of them in a set shows that
    // none occurs twice.
    std::set<std::string> distinct;
    for (const auto& entry : table) distinct.insert(entry.data());
    EXPECT_EQ(distinct.size(), 681u);
}

// The last two digits have to be looked at before the last one: 111 ends in 1 but leaves 11 after
// division by 100, so it takes "th", while 101 takes "st".
TEST_F(NumberExtentionsTest, OrderTextUsesEnglishSuffixesWithTeensAsTh) {
    const std::pair<int, const char*> withNumber[] = {
        {0, "0th"},
        {1, "1st"},
        {2, "2nd"},
        {3, "3rd"},
        {4, "4th"},
        {11, "11th"},
        {12, "12th"},
        {13, "13th"},
        {19, "19th"},
        {21, "21st"},
        {22, "22nd"},
        {23, "23rd"},
        {101, "101st"},
        {111, "111th"},
        {112, "112th"},
        {1021, "1021st"},
        // Negative numbers keep the dividend's sign in the remainders and so always take "th".
        {-1, "-1th"},
        {-21, "-21th"},
        {-3, "-3th"},
    };
    for (auto [index, want] : withNumber)
        EXPECT_EQ(NumberExtentions::GetOrderText(index, true), want) << index;

    // Without the number the suffix comes in capitals.
    const std::pair<int, const char*> suffixOnly[] = {{22, "ND"}, {13, "TH"},  {101, "ST"}, {3, "RD"},
                                                      {0, "TH"},  {111, "TH"}, {-1, "TH"},  {-22, "TH"}};
    for (auto [index, want] : suffixOnly)
        EXPECT_EQ(NumberExtentions::GetOrderText(index, false), want) << index;

    // The number is written in the current culture: Swedish uses U+2212 as its minus sign.
    Culture::SetCurrent("sv-SE");
    // The suffix stays English in any case, and the million below shows that no group separators
    // are written.
    EXPECT_EQ(NumberExtentions::GetOrderText(-21, true), "\u221221th");
    EXPECT_EQ(NumberExtentions::GetOrderText(1000000, true), "1000000th");
}

TEST(NumberExtentions, BetweenOrdersFloatBoundsButNotIntegerOnes) {
    // The integer form takes the bounds as given.
    EXPECT_FALSE(NumberExtentions::Between(5, 10, 0, true));
    // Bounds are excluded unless the last argument is true. An interval such as 5 to 5 therefore
    // contains nothing by default, and just 5 when inclusive.
    EXPECT_FALSE(NumberExtentions::Between(10, 0, 10));
    EXPECT_TRUE(NumberExtentions::Between(10, 0, 10, true));
    EXPECT_TRUE(NumberExtentions::Between(0, 0, 10, true));
    EXPECT_TRUE(NumberExtentions::Between(5, 0, 10));
    EXPECT_FALSE(NumberExtentions::Between(-1, 0, 10, true));
    EXPECT_FALSE(NumberExtentions::Between(5, 5, 5));
    EXPECT_TRUE(NumberExtentions::Between(5, 5, 5, true));

    // The float form puts them in order first.
    EXPECT_TRUE(NumberExtentions::Between(5.0f, 10.0f, 0.0f, true));
    EXPECT_TRUE(NumberExtentions::Between(5.0f, 10.0f, 0.0f));
    EXPECT_FALSE(NumberExtentions::Between(10.0f, 10.0f, 0.0f));
    EXPECT_TRUE(NumberExtentions::Between(10.0f, 10.0f, 0.0f, true));
    EXPECT_FALSE(NumberExtentions::Between(10.0f, 0.0f, 10.0f));
    EXPECT_TRUE(NumberExtentions::Between(10.0f, 0.0f, 10.0f, true));
    EXPECT_FALSE(NumberExtentions::Between(-0.5f, 0.0f, 10.0f, true));
    // Any comparison with NaN is false.
    EXPECT_FALSE(NumberExtentions::Between(kNaNf, 0.0f, 10.0f, true));
    EXPECT_FALSE(NumberExtentions::Between(5.0f, kNaNf, 10.0f, true));
    EXPECT_FALSE(NumberExtentions::Between(5.0f, 0.0f, kNaNf, true));
    EXPECT_TRUE(NumberExtentions::Between(5.0f, -kInff, kInff));
}

TEST(NumberExtentions, PowMultipliesRepeatedlyAndGivesOneBelowPowerOne) {
    const struct {
        std::int32_t val, pow, want;
    } ints[] = {
        {2, 10, 1024},
        {7, 0, 1},
        {7, -3, 1},
        {-3, 3, -27},
        {1000, 3, 1000000000},
        // Overflow wraps around in two's complement.
        {2, 31, std::numeric_limits<std::int32_t>::min()},
        {2, 32, 0},
        {10, 10, 1410065408},
        {-1, std::numeric_limits<std::int32_t>::min(), 1},
    };
    // The row with the lowest int as its power gives 1 like every other power below 1, so 2^-1 is
    // 1 and not one half.
    for (auto c : ints) EXPECT_EQ(NumberExtentions::Pow(c.val, c.pow), c.want) << c.val << "^" << c.pow;

    EXPECT_EQ(NumberExtentions::Pow(1.5f, 2), 2.25f);
    EXPECT_EQ(NumberExtentions::Pow(2.0f, -1), 1.0f);
    EXPECT_EQ(NumberExtentions::Pow(-2.0f, 3), -8.0f);
    // 10^39 is past the largest float, about 3.4e38, so the product ends at infinity instead of
    // wrapping. The double form does the same past about 1.8e308.
    EXPECT_EQ(NumberExtentions::Pow(10.0f, 39), kInff);
    EXPECT_EQ(NumberExtentions::Pow(2.0, -1), 1.0);
    EXPECT_EQ(NumberExtentions::Pow(2.0, 0), 1.0);
    EXPECT_EQ(NumberExtentions::Pow(2.0, 10), 1024.0);
    EXPECT_EQ(NumberExtentions::Pow(10.0, 400), kInf);
}

TEST(NumberExtentions, LerpClampsTheWeightAndWorksInDouble) {
    EXPECT_EQ(NumberExtentions::Lerp(1.5f, 10, 20), 20.0);
    EXPECT_EQ(NumberExtentions::Lerp(-0.5f, 10, 20), 10.0);
    EXPECT_EQ(NumberExtentions::Lerp(0.25f, 20, 10), 17.5);
    // At this size floats are 2^26 apart, so the odd 1 in the result would be lost if the blend
    // ran in float.
    EXPECT_EQ(NumberExtentions::Lerp(0.5f, 1e15, 1e15 + 2), 1e15 + 1);
    // The weight is widened from float: 0.1f is not 0.1.
    EXPECT_EQ(NumberExtentions::Lerp(0.1f, 0, 1), static_cast<double>(0.1f));
}

TEST(NumberExtentions, DegreeToDirectionTurnsCounterClockwiseFromPlusX) {
    const std::pair<float, Vector2> cases[] = {
        {0, {1, 0}},   {90, {0, 1}}, {180, {-1, 0}}, {-90, {0, -1}}, {45, {0.70710678f, 0.70710678f}},
        {360, {1, 0}},
    };
    // A tolerance is needed because sine and cosine of quarter turns are rarely exact zeros in
    // floating point. Zero degrees is exact and is compared so below.
    for (auto [deg, want] : cases) {
        const Vector2 got = NumberExtentions::DegreeToDirection(deg);
        EXPECT_NEAR(got.x, want.x, 1e-6f) << deg;
        EXPECT_NEAR(got.y, want.y, 1e-6f) << deg;
    }
    EXPECT_EQ(NumberExtentions::DegreeToDirection(0), Vector2(1, 0));
}

// The int form drops the remainder before formatting, so the decimals are always zeros: 12345 /
// 1000 = 12 gives "12.00k", and 999999 stays at "999.00k" instead of rounding up to a million.
TEST_F(NumberExtentionsTest, AbbrivateIntShowsWholeGroupsWithZeroDecimals) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {-5000, "-5000"},  // at most 999, so plain and without grouping
        {-1000000, "-1000000"},
        {1000, "1.00k"},
        {12345, "12.00k"},
        {999999, "999.00k"},
        {1000000, "1.00m"},
        {1234567, "1.00m"},
        {999999839, "999.00m"},
        // These round up to 10^9 as floats; the group count steps back rather than show "0.00b".
        {999999840, "999.00m"},
        {999999999, "999.00m"},
        {1000000000, "1.00b"},
        {std::numeric_limits<std::int32_t>::max(), "2.00b"},
    };
    for (auto [num, want] : cases) EXPECT_EQ(NumberExtentions::AbbrivateNum(num), want) << num;
}

// The floor goes downward and not toward zero, so -0.5 becomes -1. After it the results match the
// int form, where the largest int reads "2.00b".
TEST_F(NumberExtentionsTest, AbbrivateFloatFloorsFirstAndSaturates) {
    const std::pair<float, const char*> cases[] = {
        {1999.9f, "1.00k"},  // floored to 1999
        {999.9f, "999"},
        {-0.5f, "-1"},
        {12345.6f, "12.00k"},
        // NaN reads as 0; values past the int range, the infinities included, saturate.
        {kNaNf, "0"},
        {kInff, "2.00b"},
        {3e9f, "2.00b"},
        {-kInff, "-2147483648"},
        {-3e9f, "-2147483648"},
    };
    for (auto [num, want] : cases) EXPECT_EQ(NumberExtentions::AbbrivateNum(num), want) << num;
}

// The scaled number is written with two decimals, cut to four characters, and a point left at the
// end is dropped. 12345 gives "12.35" and then "12.3"; 123456 gives "123.46", then "123." and
// "123". 999999 rounds to "1000.00" first, so the cut leaves "1000k" and not "1.00m".
TEST_F(NumberExtentionsTest, AbbrivateUnsignedKeepsThreeSignificantDigits) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.00k"},
        {1125, "1.13k"},  // an exact half rounds away from zero
        {12345, "12.3k"},
        {12389, "12.3k"},  // 12.39: the second decimal is cut, not rounded
        {123456, "123k"},
        {999999, "1000k"},
        {1000000, "1.00m"},
        {1000000000000000000u, "1.00aa"},
        {std::numeric_limits<std::uint64_t>::max(), "18.4aa"},
    };
    for (auto [num, want] : cases) EXPECT_EQ(NumberExtentions::AbbrivateNum(num), want) << num;
}

// The choice between the two styles is made on the unrounded value: 999.6 is below 1000, so it is
// rounded and grouped as "1,000", while 1000.0 becomes "1.00k". Negative numbers are always below
// 1000 and are grouped at any size. The largest double is about 179.7 * 10^306, which is 102
// groups of three, so its suffix is entry 101, "ds".
TEST_F(NumberExtentionsTest, AbbrivateDoubleGroupsSmallNumbersAndAbbreviatesLargeOnes) {
    const std::pair<double, const char*> cases[] = {
        {999.4, "999"},
        {999.6, "1,000"},
        {999.5, "1,000"},
        {-1234567.8, "-1,234,568"},
        {0.0, "0"},
        {1000.0, "1.00k"},
        {12345.0, "12.3k"},
        {123456.0, "123k"},
        {1234567.0, "1.23m"},
        {999999.0, "1000k"},
        {1e18, "1.00aa"},
        {1e21, "1.00ab"},
        {std::numeric_limits<double>::max(), "179ds"},
    };
    for (auto [num, want] : cases) EXPECT_EQ(NumberExtentions::AbbrivateNum(num), want) << num;

    // Neither value can be given a group count, so the caller gets an exception instead of text.
    EXPECT_THROW((void)NumberExtentions::AbbrivateNum(kNaN), std::out_of_range);
    EXPECT_THROW((void)NumberExtentions::AbbrivateNum(kInf), std::out_of_range);
    // Negative infinity is below 1000 and is formatted, not abbreviated.
    EXPECT_NO_THROW((void)NumberExtentions::AbbrivateNum(-kInf));
}

TEST_F(NumberExtentionsTest, AbbreviationsFollowTheCurrentCulture) {
    Culture::SetCurrent("de-DE");
    // The decimal comma survives the cut: only points are stripped.
    EXPECT_EQ(NumberExtentions::AbbrivateNum(123456.0), "123,k");
    EXPECT_EQ(NumberExtentions::AbbrivateNum(std::uint64_t{123456}), "123,k");
    EXPECT_EQ(NumberExtentions::AbbrivateNum(12345.0), "12,3k");
    EXPECT_EQ(NumberExtentions::AbbrivateNum(1234567.0), "1,23m");
    // Without a decimal point the argument picks the int form, which is not cut to four characters
    // and keeps both zeros.
    EXPECT_EQ(NumberExtentions::AbbrivateNum(12345), "12,00k");
    EXPECT_EQ(NumberExtentions::AbbrivateNum(-1234567.8), "-1.234.568");

    Culture::SetCurrent("sv-SE");
    // The int form writes the culture's minus sign but no groups; the double form on the next line
    // adds groups parted by a no-break space.
    EXPECT_EQ(NumberExtentions::AbbrivateNum(-5000), "\u22125000");
    EXPECT_EQ(NumberExtentions::AbbrivateNum(-1234567.8), "\u22121\u00a0234\u00a0568");

    // A separator of several bytes counts as one character in the four-character cut.
    Culture::SetCurrent("ar-EG");
    // The separator U+066B takes two bytes in UTF-8, so these four characters fill five bytes. A
    // cut after four bytes would lose the 3.
    EXPECT_EQ(NumberExtentions::AbbrivateNum(12345.0), "12\u066b3k");
    EXPECT_EQ(NumberExtentions::AbbrivateNum(1234567.0), "1\u066b23m");
}

}  // namespace
