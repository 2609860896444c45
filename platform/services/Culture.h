#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Pelk {

/// One argument of a number or composite format: a number (double, float or whole) or a text. A
/// float keeps its own precision: 0.1f formats as 0.1, not as the double nearest to it.
class FormatArg {
  public:
    ///@{
    /// Takes a number or a text as it is (a text is copied).
    FormatArg(double v) : _value(v) {}
    FormatArg(float v) : _value(v) {}
    FormatArg(int v) : _value(static_cast<std::int64_t>(v)) {}
    FormatArg(long v) : _value(static_cast<std::int64_t>(v)) {}
    FormatArg(long long v) : _value(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned v) : _value(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned long v) : _value(static_cast<std::uint64_t>(v)) {}
    FormatArg(unsigned long long v) : _value(static_cast<std::uint64_t>(v)) {}
    FormatArg(std::string_view v) : _value(std::string(v)) {}
    FormatArg(const std::string& v) : _value(v) {}
    FormatArg(const char* v) : _value(std::string(v)) {}
    ///@}

    /// The argument, of the type it was given as.
    [[nodiscard]] const std::variant<double, float, std::int64_t, std::uint64_t, std::string>& value() const {
        return _value;
    }

  private:
    std::variant<double, float, std::int64_t, std::uint64_t, std::string> _value;
};

/// One entry of the culture list.
struct CultureEntry {
    std::string name;  ///< "en-US", "de", "zh-Hans-CN"; empty for the invariant culture.
    bool isNeutral;    ///< A language without a region ("de").
    int lcid;          ///< Numeric locale identifier (0x0409 for en-US); 0 when the culture has none.
};

/// The currency of a culture's region.
struct RegionCurrency {
    std::string isoCode;  ///< ISO 4217 code, "USD".
    std::string symbol;   ///< As the culture itself writes it, "$".
};

/// Number formatting and the culture list, as a culture (language and region) writes numbers.
/// Copies are cheap and share their data.
class Culture {
  public:
    /// The culture of the process: from SetCurrent, otherwise en-US.
    [[nodiscard]] static const Culture& Current();
    /// Makes `name` ("de-DE", "tr_TR.UTF-8", "fr") the current culture; throws
    /// std::invalid_argument for a name that names no known culture.
    static void SetCurrent(std::string_view name);
    /// The culture named in the environment (LC_ALL, then LC_NUMERIC, then LANG: the first one
    /// set); "en-US" when it names no known culture ("C" and "POSIX" count as none).
    [[nodiscard]] static std::string FromEnvironment();

    /// A culture by name; throws std::invalid_argument for an unknown name. "" is the invariant one.
    [[nodiscard]] static Culture Get(std::string_view name);
    /// The invariant culture: no name, en-US's number symbols, no region.
    [[nodiscard]] static const Culture& Invariant();

    /// "en-US" style: language, optional script, region, joined by '-'.
    [[nodiscard]] const std::string& name() const;
    ///@{
    /// The texts this culture writes between whole and fraction, between groups of thousands, and
    /// before a negative number.
    [[nodiscard]] const std::string& decimalSeparator() const;
    [[nodiscard]] const std::string& groupSeparator() const;
    [[nodiscard]] const std::string& negativeSign() const;
    ///@}
    /// A language without a region ("de").
    [[nodiscard]] bool isNeutral() const;
    /// Numeric locale identifier; 0 when the culture has none.
    [[nodiscard]] int lcid() const;

    /// Formats a number with a standard format ("N2", "F0", "D3", "G", "P1", "E3") or a custom
    /// pattern ("0.00", "00", "#,##0", "0.#", "0.00;(0.00)"); halves round away from zero. An empty
    /// format is "G". Whole numbers are exact for all 64-bit values; a text comes back as it is.
    /// Throws std::invalid_argument for a format that does not apply ("D" on a double, "Q").
    [[nodiscard]] std::string FormatNumber(FormatArg value, std::string_view format) const;
    ///@{
    /// Fills a composite format: "{0}", "{0:0.00}{1}", "{0,5:N1}", "{{" and "}}" for braces.
    /// Throws std::invalid_argument for a malformed format or a missing argument.
    [[nodiscard]] std::string Format(std::string_view composite, std::initializer_list<FormatArg> args) const;
    [[nodiscard]] std::string Format(std::string_view composite, const std::vector<FormatArg>& args) const;
    ///@}
    /// A float as the debug log prints it: the shortest text that reads back as the same float,
    /// with this culture's separators ("0.1", "1E+10", "-3.5", "NaN", "Infinity").
    [[nodiscard]] std::string FormatFloat(float v) const;
    /// A double the same way (shortest round-trip text).
    [[nodiscard]] std::string FormatDouble(double v) const;

    /// Every culture known to the culture data, neutral ones included, in the data's own order,
    /// with the invariant culture (empty name, not neutral, identifier 0x007F) first.
    [[nodiscard]] static std::vector<CultureEntry> AllCultures();
    /// The currency of the region of the culture with this locale identifier; none when the
    /// identifier is unknown or names a culture without a region (neutral, invariant).
    [[nodiscard]] static std::optional<RegionCurrency> RegionCurrencyFor(int lcid);
    /// The same for a culture name ("en-US"); none for an unknown or neutral name.
    [[nodiscard]] static std::optional<RegionCurrency> RegionCurrencyFor(std::string_view name);

    /// The culture's data, defined in the source file only.
    struct Data;

  private:
    explicit Culture(std::shared_ptr<const Data> data) : _data(std::move(data)) {}
    std::shared_ptr<const Data> _data;
};

}  // namespace Pelk
