/*
 * Turns culture names into ICU number symbols and formats numbers and composite strings with them.
 * A name is resolved to a catalogue entry, first by a cheap direct check and then through the full
 * list of ICU locales. The entry becomes a constant Data block that is built once per ICU id,
 * cached and shared by the Culture objects made from it. The formatting methods only pass that
 * block's symbols to the number code. An unknown name throws from Get, whereas the environment and
 * currency lookups fall back or return nothing. The current culture is one slot for the whole
 * process, en-US until SetCurrent replaces it.
 */
#include "platform/services/Culture.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "platform/services/culture/NumberText.h"

namespace Pelk {

// Filled by MakeData or InvariantData and then shared as const, so cultures can hold the same
// block without copying it.
struct Culture::Data {
    std::string name;
    std::string icuId;
    bool neutral = false;
    int lcid = 0;
    // Starts with the defaults of NumberSymbols. MakeData overwrites only what ICU delivers, and
    // the invariant culture keeps the defaults apart from its percent suffix.
    detail::NumberSymbols symbols;
};

namespace {

constexpr int kInvariantLcid = 0x007F;

std::string Utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Lowers ASCII letters only, whatever the C locale is. That is enough for language tags, and other
// bytes pass through unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The list of ICU's locales, read once: ids, language tags and a lookup by lower-case tag.
struct Catalogue {
    struct Entry {
        std::string id;   // "en_US"
        std::string tag;  // "en-US"
        // True when the locale has no country: "de" and "zh-Hans" are neutral, "de-DE" is not.
        bool neutral;
        int lcid;
    };
    std::vector<Entry> entries;
    // Holds positions in `entries`, which stops growing once the constructor is done, so the
    // pointers Find hands out stay valid.
    std::unordered_map<std::string, std::size_t> byTag;

    Catalogue() {
        int32_t count = 0;
        const icu::Locale* all = icu::Locale::getAvailableLocales(count);
        entries.reserve(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const char* id = all[i].getName();
            char tag[ULOC_FULLNAME_CAPACITY];
            UErrorCode err = U_ZERO_ERROR;
            uloc_toLanguageTag(id, tag, sizeof tag, false, &err);
            // A locale that cannot be written as a tag is left out, so there may be fewer entries
            // than ICU has locales.
            if (U_FAILURE(err)) continue;
            entries.push_back({id, tag, all[i].getCountry()[0] == '\0', static_cast<int>(uloc_getLCID(id))});
            // If two ids give the same tag, the first one keeps it, because emplace does not
            // overwrite.
            byTag.emplace(Lower(tag), entries.size() - 1);
        }
    }

    static const Catalogue& Get() {
        static const Catalogue c;
        return c;
    }

    [[nodiscard]] const Entry* Find(std::string_view tag) const {
        auto it = byTag.find(Lower(tag));
        return it == byTag.end() ? nullptr : &entries[it->second];
    }

    // "de_DE.UTF-8@euro", "EN-us", "zh-CN", "sr-RS": POSIX names lose their code set and modifier;
    // a name ICU knows only through its likely script ("zh-CN" is "zh-Hans-CN") is matched too.
    [[nodiscard]] const Entry* Resolve(std::string_view name) const {
        // Cuts at the first '.' or '@', so "de_DE.UTF-8@euro" becomes "de_DE" and, after the next
        // step, "de-DE". Without either character the whole name is kept.
        std::string s(name.substr(0, name.find_first_of(".@")));
        std::replace(s.begin(), s.end(), '_', '-');
        if (s.empty()) return nullptr;
        if (const Entry* e = Find(s)) return e;
        char id[ULOC_FULLNAME_CAPACITY];
        UErrorCode err = U_ZERO_ERROR;
        // With no parsed length requested, an ill-formed tail is ignored and the well-formed start
        // still gives an id.
        uloc_forLanguageTag(s.c_str(), id, sizeof id, nullptr, &err);
        if (U_FAILURE(err)) return nullptr;
        // Only a real language widens to its likely form: "und" would widen to en_Latn_US.
        std::string language = icu::Locale(id).getLanguage();
        if (language.size() < 2 || language == "und") return nullptr;
        char full[ULOC_FULLNAME_CAPACITY];
        uloc_addLikelySubtags(id, full, sizeof full, &err);
        if (U_FAILURE(err)) return nullptr;
        icu::Locale likely(full);
        // Widening may add a script and a country but must not change the language that was asked
        // for.
        if (language != likely.getLanguage()) return nullptr;
        // The form with the script is tried first: "sr-RS" becomes sr_Cyrl_RS. The one without it
        // catches names that spell out a usual script, such as "en-Latn-US" for "en-US". Variants
        // are not carried over, so "de-DE-1996" ends at "de-DE".
        for (const std::string& candidate :
             {std::string(likely.getLanguage()) + "_" + likely.getScript() + "_" + likely.getCountry(),
              std::string(likely.getLanguage()) + "_" + likely.getCountry()}) {
            char tag[ULOC_FULLNAME_CAPACITY];
            UErrorCode e2 = U_ZERO_ERROR;
            uloc_toLanguageTag(candidate.c_str(), tag, sizeof tag, false, &e2);
            if (U_SUCCESS(e2))
                if (const Entry* e = Find(tag)) return e;
        }
        return nullptr;
    }
};

// The usual name, such as "en-US" or "de_DE.UTF-8", found without the catalogue: building it
// turns each of ICU's 800 locales into a tag, a good part of the program's start. Only a name
// whose own locale is installed and reads back as the same tag is taken; anything else goes
// through the catalogue, so both give the same entry.
const Catalogue::Entry* QuickResolve(std::string_view name) {
    // The same normalisation as in Catalogue::Resolve. The two must stay in step, or a name could
    // resolve differently depending on the path it takes.
    std::string s(name.substr(0, name.find_first_of(".@")));
    std::replace(s.begin(), s.end(), '_', '-');
    if (s.empty()) return nullptr;
    char id[ULOC_FULLNAME_CAPACITY];
    UErrorCode err = U_ZERO_ERROR;
    int32_t parsed = 0;
    uloc_forLanguageTag(s.c_str(), id, sizeof id, &parsed, &err);
    // The whole name must have been parsed, not just its start. The not-terminated warning counts
    // as success in ICU, but the id would lack its final zero and is read as a C string below.
    if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING || parsed != static_cast<int32_t>(s.size()))
        return nullptr;
    char tag[ULOC_FULLNAME_CAPACITY];
    uloc_toLanguageTag(id, tag, sizeof tag, false, &err);
    // The round trip ignores case: "EN-us" gives en_US, which reads back as "en-US" and is
    // accepted.
    if (U_FAILURE(err) || err == U_STRING_NOT_TERMINATED_WARNING || Lower(tag) != Lower(s)) return nullptr;

    static std::mutex mutex;
    static std::unordered_set<std::string> installed;
    // Map nodes never move and nothing is erased, so the returned pointer stays valid after the
    // lock is released.
    static std::map<std::string, Catalogue::Entry, std::less<>> entries;
    std::lock_guard lock(mutex);
    if (installed.empty()) {
        for (int32_t i = 0, n = uloc_countAvailable(); i < n; ++i) installed.emplace(uloc_getAvailable(i));
    }
    if (!installed.contains(id)) return nullptr;
    auto it = entries.find(std::string_view(id));
    if (it == entries.end()) {
        icu::Locale locale(id);
        it = entries
                 .emplace(id, Catalogue::Entry{id, tag, locale.getCountry()[0] == '\0',
                                               static_cast<int>(uloc_getLCID(id))})
                 .first;
    }
    return &it->second;
}

// Returns null for an unknown name and leaves the response to the caller. The catalogue is built
// the first time the quick way misses, which an unknown name also causes.
const Catalogue::Entry* Resolve(std::string_view name) {
    if (const Catalogue::Entry* e = QuickResolve(name)) return e;
    return Catalogue::Get().Resolve(name);
}

// "#,##0 %" gives "" and " %"; "%#,##0" gives "%" and "".
void PercentLayout(const icu::Locale& locale, detail::NumberSymbols& sym) {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> nf(icu::NumberFormat::createPercentInstance(locale, err));
    auto* df = dynamic_cast<icu::DecimalFormat*>(nf.get());
    if (U_FAILURE(err) || !df) return;
    icu::UnicodeString pattern;
    df->toPattern(pattern);
    std::string p = Utf8(pattern);
    // Only the positive pattern counts; a negative one would follow the ';'.
    p = p.substr(0, p.find(';'));
    // These characters make up the number part of a pattern, and what lies outside them is
    // literal. In "#,##0 %" they span positions 0 to 4, leaving an empty prefix and the suffix "
    // %".
    std::size_t first = p.find_first_of("#0,.@");
    std::size_t last = p.find_last_of("#0,.@");
    if (first == std::string::npos) return;
    // Drops the pattern's quote marks and puts the locale's own percent sign in place of '%'.
    // `sym.percent` must therefore be set before PercentLayout is called.
    auto literal = [&](std::string part) {
        std::string out;
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (part[i] == '\'') continue;
            if (part[i] == '%')
                out += sym.percent;
            else
                out.push_back(part[i]);
        }
        return out;
    };
    sym.percentPrefix = literal(p.substr(0, first));
    sym.percentSuffix = literal(p.substr(last + 1));
}

std::shared_ptr<const Culture::Data> MakeData(const Catalogue::Entry& e) {
    auto d = std::make_shared<Culture::Data>();
    d->name = e.tag;
    d->icuId = e.id;
    d->neutral = e.neutral;
    d->lcid = e.lcid;
    icu::Locale locale(e.id.c_str());
    UErrorCode err = U_ZERO_ERROR;
    icu::DecimalFormatSymbols s(locale, err);
    if (U_SUCCESS(err)) {
        using S = icu::DecimalFormatSymbols;
        d->symbols.decimal = Utf8(s.getSymbol(S::kDecimalSeparatorSymbol));
        d->symbols.group = Utf8(s.getSymbol(S::kGroupingSeparatorSymbol));
        d->symbols.minus = Utf8(s.getSymbol(S::kMinusSignSymbol));
        d->symbols.plus = Utf8(s.getSymbol(S::kPlusSignSymbol));
        d->symbols.percent = Utf8(s.getSymbol(S::kPercentSymbol));
        d->symbols.permille = Utf8(s.getSymbol(S::kPerMillSymbol));
    }
    // Must be reset: ICU functions do nothing when they are handed an error code that already
    // holds a failure.
    err = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> nf(icu::NumberFormat::createInstance(locale, err));
    if (auto* df = dynamic_cast<icu::DecimalFormat*>(nf.get()); U_SUCCESS(err) && df) {
        // Zero stands for a locale that does not group, which leaves `groupSizes` empty.
        int primary = df->isGroupingUsed() ? df->getGroupingSize() : 0;
        int secondary = df->getSecondaryGroupingSize();
        d->symbols.groupSizes.clear();
        if (primary > 0) d->symbols.groupSizes.push_back(primary);
        // The second size is stored only when it differs. The Hindi pattern "#,##,##0.###" gives 3
        // and 2, as in 12,34,567, while German gives just 3.
        if (primary > 0 && secondary > 0 && secondary != primary) d->symbols.groupSizes.push_back(secondary);
    }
    // Has to follow the symbols above, since it copies the percent sign into the prefix or suffix.
    PercentLayout(locale, d->symbols);
    return d;
}

std::shared_ptr<const Culture::Data> InvariantData() {
    static const std::shared_ptr<const Culture::Data> d = [] {
        auto inv = std::make_shared<Culture::Data>();
        inv->lcid = kInvariantLcid;
        inv->symbols.percentSuffix = " %";
        return inv;
    }();
    return d;
}

std::shared_ptr<const Culture::Data> DataFor(std::string_view name) {
    if (name.empty()) return InvariantData();
    const Catalogue::Entry* e = Resolve(name);
    if (!e) throw std::invalid_argument("unknown culture \"" + std::string(name) + "\"");
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Culture::Data>, std::less<>> cache;
    std::lock_guard lock(mutex);
    // Keyed by ICU id and not by the name given, so "en-us" and "en_US.UTF-8" share one block.
    auto it = cache.find(e->id);
    // Built under the lock, so two threads asking for the same culture cannot both build it. If
    // MakeData throws, nothing is cached.
    if (it == cache.end()) it = cache.emplace(e->id, MakeData(*e)).first;
    return it->second;
}

// SetCurrent assigns to this same object, so a reference kept from Current() shows the new culture
// afterwards.
Culture& CurrentSlot() {
    static Culture current = Culture::Get("en-US");
    return current;
}

// Gives the ISO code and the symbol as the locale writes it: "de_DE" yields "EUR" and "€". An id
// without a country, such as "de", yields nothing.
std::optional<RegionCurrency> CurrencyOfLocale(const char* id) {
    char country[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode err = U_ZERO_ERROR;
    if (uloc_getCountry(id, country, sizeof country, &err) <= 0 || U_FAILURE(err)) return std::nullopt;
    // Three letters and the terminating zero.
    UChar code[4] = {};
    err = U_ZERO_ERROR;
    ucurr_forLocale(id, code, 4, &err);
    if (U_FAILURE(err) || code[0] == 0) return std::nullopt;
    UBool isChoice = false;
    int32_t len = 0;
    err = U_ZERO_ERROR;
    const UChar* symbol = ucurr_getName(code, id, UCURR_SYMBOL_NAME, &isChoice, &len, &err);
    if (U_FAILURE(err)) return std::nullopt;
    return RegionCurrency{Utf8(icu::UnicodeString(code, 3)), Utf8(icu::UnicodeString(symbol, len))};
}

// Composite format items: {index[,alignment][:format]}.
std::string Compose(const detail::NumberSymbols& sym, std::string_view f, const FormatArg* args,
                    std::size_t count) {
    auto bad = [&](const char* why) -> std::invalid_argument {
        return std::invalid_argument("composite format \"" + std::string(f) + "\": " + why);
    };
    std::string out;
    std::size_t i = 0;
    while (i < f.size()) {
        char c = f[i++];
        if (c == '}') {
            if (i < f.size() && f[i] == '}') {
                out.push_back('}');
                ++i;
                continue;
            }
            throw bad("unmatched '}'");
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        if (i < f.size() && f[i] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        std::size_t index = 0;
        bool anyDigit = false;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
            index = index * 10 + static_cast<std::size_t>(f[i++] - '0');
            anyDigit = true;
            // Checked after every digit, so the number is refused long before it could overflow.
            if (index > 1'000'000) throw bad("index too large");
        }
        if (!anyDigit) throw bad("a format item needs an argument index");
        while (i < f.size() && f[i] == ' ') ++i;
        long width = 0;
        bool left = false;
        if (i < f.size() && f[i] == ',') {
            ++i;
            while (i < f.size() && f[i] == ' ') ++i;
            // A minus sign means left-aligned: the text "42" becomes "42   " with {0,-5} and "
            // 42" with {0,5}.
            if (i < f.size() && f[i] == '-') {
                left = true;
                ++i;
            }
            bool widthDigit = false;
            while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
                width = width * 10 + (f[i++] - '0');
                widthDigit = true;
                if (width > 1'000'000) throw bad("alignment too large");
            }
            if (!widthDigit) throw bad("alignment needs digits");
            while (i < f.size() && f[i] == ' ') ++i;
        }
        // Stays empty when the item has no colon. For "{0,8:N2}" the index is 0, the width 8 and
        // this is "N2".
        std::string_view itemFormat;
        if (i < f.size() && f[i] == ':') {
            std::size_t start = ++i;
            while (i < f.size() && f[i] != '}' && f[i] != '{') ++i;
            itemFormat = f.substr(start, i - start);
        }
        // The format ends at either brace, so a '{' inside an item also lands here and throws.
        if (i >= f.size() || f[i] != '}') throw bad("unclosed format item");
        ++i;
        if (index >= count) throw bad("argument index out of range");
        std::string text = detail::FormatValue(sym, args[index].value(), itemFormat);
        // Width counts characters, not bytes.
        long chars = static_cast<long>(std::count_if(text.begin(), text.end(), [](char ch) {
            // Skips UTF-8 continuation bytes. "−5" with the typographic minus takes 4 bytes but
            // counts as 2, so a width of 4 adds two spaces.
            return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        }));
        // The width is a minimum: longer text is never cut.
        if (chars < width && !left) out.append(static_cast<std::size_t>(width - chars), ' ');
        out += text;
        if (chars < width && left) out.append(static_cast<std::size_t>(width - chars), ' ');
    }
    return out;
}

}  // namespace

const Culture& Culture::Current() {
    return CurrentSlot();
}

// An unknown name throws in Get before anything is assigned, so the current culture stays as it
// was.
void Culture::SetCurrent(std::string_view name) {
    CurrentSlot() = Get(name);
}

std::string Culture::FromEnvironment() {
    // In POSIX order of precedence. The first variable that is set and not empty decides, and
    // later ones are not consulted even if its value is unknown.
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string_view value(v);
        if (value == "C" || value == "POSIX" || value.starts_with("C.")) return "en-US";
        const Catalogue::Entry* e = Resolve(value);
        // Returns the catalogue's tag and not the raw value, so "de_DE.UTF-8" comes back as
        // "de-DE", a name Get can resolve.
        return e ? e->tag : "en-US";
    }
    return "en-US";
}

// The empty name gives the invariant culture; an unknown one throws std::invalid_argument.
Culture Culture::Get(std::string_view name) {
    return Culture(DataFor(name));
}

const Culture& Culture::Invariant() {
    static const Culture inv(InvariantData());
    return inv;
}

// The string belongs to the shared Data, which the static caches hold until the program ends, so
// the reference may outlive this Culture.
const std::string& Culture::name() const {
    return _data->name;
}
const std::string& Culture::decimalSeparator() const {
    return _data->symbols.decimal;
}
const std::string& Culture::groupSeparator() const {
    return _data->symbols.group;
}
const std::string& Culture::negativeSign() const {
    return _data->symbols.minus;
}
bool Culture::isNeutral() const {
    return _data->neutral;
}
int Culture::lcid() const {
    return _data->lcid;
}

std::string Culture::FormatNumber(FormatArg value, std::string_view format) const {
    return detail::FormatValue(_data->symbols, value.value(), format);
}

std::string Culture::Format(std::string_view composite, std::initializer_list<FormatArg> args) const {
    return Compose(_data->symbols, composite, args.begin(), args.size());
}

std::string Culture::Format(std::string_view composite, const std::vector<FormatArg>& args) const {
    return Compose(_data->symbols, composite, args.data(), args.size());
}

std::string Culture::FormatFloat(float v) const {
    return detail::ShortestText(_data->symbols, v);
}
std::string Culture::FormatDouble(double v) const {
    return detail::ShortestText(_data->symbols, v);
}

// Needs the whole catalogue and builds it on first use, so the first call can be slow.
std::vector<CultureEntry> Culture::AllCultures() {
    const Catalogue& c = Catalogue::Get();
    std::vector<CultureEntry> out;
    out.reserve(c.entries.size() + 1);
    // The invariant culture comes first, under the empty name that Get accepts for it.
    out.push_back({"", false, kInvariantLcid});
    for (const auto& e : c.entries) out.push_back({e.tag, e.neutral, e.lcid});
    return out;
}

std::optional<RegionCurrency> Culture::RegionCurrencyFor(int lcid) {
    // The invariant culture's identifier has no region, though ICU maps it to en_US_POSIX.
    if (lcid <= 0 || lcid == kInvariantLcid) return std::nullopt;
    char id[ULOC_FULLNAME_CAPACITY];
    UErrorCode err = U_ZERO_ERROR;
    int32_t len = uloc_getLocaleForLCID(static_cast<uint32_t>(lcid), id, sizeof id, &err);
    if (U_FAILURE(err) || len <= 0) return std::nullopt;
    // An identifier for a language alone, such as 0x0009 for English, has no country and yields
    // nothing here.
    return CurrencyOfLocale(id);
}

std::optional<RegionCurrency> Culture::RegionCurrencyFor(std::string_view name) {
    const Catalogue::Entry* e = name.empty() ? nullptr : Resolve(name);
    // Unlike Get, an unknown or empty name is no error here. Neutral cultures have no country to
    // take a currency from.
    if (!e || e->neutral) return std::nullopt;
    return CurrencyOfLocale(e->id.c_str());
}

}  // namespace Pelk
