#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Pelk::Extentions::Strings {

/// Text helpers over the platform's culture data.
struct StringExtentions {
    /// The currency symbol of an ISO 4217 code ("USD" gives "$", "eur" gives "€"), as the first
    /// specific culture whose region uses that currency writes it, in the culture data's own order.
    /// The code is matched without regard to case; a code that no region uses, or an empty text,
    /// comes back unchanged. Nothing is cached: every call walks the culture list again.
    [[nodiscard]] static std::string ToCurrencySymbol(std::string_view isoCode);

    /// The same for a code that may be absent: an absent code comes back absent.
    template <class Code>
    requires std::same_as<std::remove_cvref_t<Code>, std::optional<std::string>>
    [[nodiscard]] static std::optional<std::string> ToCurrencySymbol(Code&& isoCode) {
        if (!isoCode) return std::nullopt;
        return ToCurrencySymbol(std::string_view(*isoCode));
    }
};

}  // namespace Pelk::Extentions::Strings
