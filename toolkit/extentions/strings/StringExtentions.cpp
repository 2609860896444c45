#include "toolkit/extentions/strings/StringExtentions.h"

#include <optional>

#include "platform/services/Culture.h"

namespace Pelk::Extentions::Strings {

namespace {

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Case folding of the invariant culture for codes: ASCII letters only, so no locale's own rules
// (the Turkish dotless i) can make two different codes equal.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

// Most cultures of the data have no identifier of their own, or one that names only their
// language (af-NA shares af's): their region then comes from the culture itself. Failing the whole
// search there would make every code that is not found first, and every unknown one, an error.
std::optional<RegionCurrency> RegionOf(const CultureEntry& culture) {
    if (auto region = Culture::RegionCurrencyFor(culture.lcid)) return region;
    return Culture::RegionCurrencyFor(std::string_view(culture.name));
}

}  // namespace

std::string StringExtentions::ToCurrencySymbol(std::string_view isoCode) {
    for (const CultureEntry& culture : Culture::AllCultures()) {
        // Only specific cultures have a region; the invariant culture has no name.
        if (culture.name.empty() || culture.isNeutral) continue;
        std::optional<RegionCurrency> region = RegionOf(culture);
        if (region && EqualIgnoringCase(region->isoCode, isoCode)) return region->symbol;
    }
    return std::string(isoCode);
}

}  // namespace Pelk::Extentions::Strings
