/*
 * Checks the lookup from a currency code to its symbol: known codes, letter case, unknown codes
 * and an absent code.
 */
#include "toolkit/extentions/strings/StringExtentions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Pelk::Extentions::Strings::StringExtentions;

namespace {

TEST(ToCurrencySymbol, GivesTheSymbolOfTheFirstRegionUsingTheCode) {
    // Pairs each code with its symbol, so a failure can print the code concerned.
    struct Case {
        const char* code;
        const char* symbol;
    };
    // BBD and GHS are used only by cultures whose identifiers give no region of their own.
    for (auto [code, symbol] : {Case{"USD", "$"}, Case{"EUR", "€"}, Case{"GBP", "£"}, Case{"TRY", "₺"},
                                Case{"INR", "₹"}, Case{"BBD", "$"}, Case{"GHS", "GH₵"}})
        EXPECT_EQ(StringExtentions::ToCurrencySymbol(code), symbol) << code;
}

TEST(ToCurrencySymbol, IgnoresTheCaseOfTheCode) {
    const std::string usd = StringExtentions::ToCurrencySymbol("USD");
    EXPECT_EQ(usd, "$");
    EXPECT_EQ(StringExtentions::ToCurrencySymbol("usd"), usd);
    EXPECT_EQ(StringExtentions::ToCurrencySymbol("Usd"), usd);
    EXPECT_EQ(StringExtentions::ToCurrencySymbol("eUr"), "€");
}

// The input comes back unchanged, with "xyz" staying in lower case. A code must match as a whole:
// neither "US" nor "USDX" counts as "USD".
TEST(ToCurrencySymbol, GivesBackWhatNoRegionUses) {
    for (const char* code : {"XYZ", "xyz", "", "US", "USDX"})
        EXPECT_EQ(StringExtentions::ToCurrencySymbol(code), code);
}

// The optional form keeps absence apart from an empty string, and otherwise follows the plain
// form.
TEST(ToCurrencySymbol, AnAbsentCodeComesBackAbsent) {
    EXPECT_EQ(StringExtentions::ToCurrencySymbol(std::optional<std::string>{}), std::nullopt);
    EXPECT_EQ(StringExtentions::ToCurrencySymbol(std::optional<std::string>{"usd"}), "$");
    EXPECT_EQ(StringExtentions::ToCurrencySymbol(std::optional<std::string>{"XYZ"}), "XYZ");
}

}  // namespace
