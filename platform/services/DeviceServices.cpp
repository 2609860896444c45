/*
 * Builds the preferences, analytics outbox and haptics of one engine and forwards the static calls
 * of Prefs, Analytics and Haptics to them. One constructor chooses the parts from the engine's
 * options; the other takes finished parts. Each static call finds its target through Current(), so
 * it throws std::logic_error when the running engine has no such module. The consent answer is
 * kept in the preferences and handed on to the outbox, so code that changes it has to reach both.
 */
#include "platform/services/DeviceServices.h"
#include "platform/loop/Engine.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/core/Log.h"

namespace Pelk {

namespace {

// The answer stored under Analytics::kConsentKey: 1 yes, another value no, absent not asked.
AnalyticsConsent StoredConsent(const PrefsStore& prefs) {
    // Without this test a missing key would reach the comparison below and come out as an answer,
    // never as NotAsked.
    if (!prefs.HasKey(Analytics::kConsentKey)) return AnalyticsConsent::NotAsked;
    return prefs.GetInt(Analytics::kConsentKey) == 1 ? AnalyticsConsent::Granted : AnalyticsConsent::Refused;
}

}  // namespace

DeviceServices::DeviceServices(Engine& engine) {
    const EngineOptions& o = engine.options();
    Log& log = engine.log();
    // The lambda holds a reference to the engine's log, so a copy of it is usable only while that
    // log lives.
    ServiceLog warn = [&log](std::string_view line) { log.Warning(line); };

    // An empty dir selects the in-memory stores below. It is empty either because the options ask
    // for that, which passes silently, or because no directory was found, which is warned about.
    std::string dir = o.inMemoryPrefs ? std::string() : UserDataDir(o.dataDir);
    if (!o.inMemoryPrefs && dir.empty())
        warn(
            "no user data directory (no --data-dir, XDG_DATA_HOME or home); preferences and analytics stay "
            "in memory");
    if (dir.empty()) {
        _prefs = PrefsStore::InMemory();
        _analytics = AnalyticsOutbox::InMemory();
    } else {
        _prefs = PrefsStore::Open(dir + "/" + PrefsStore::kFileName, warn);
        _analytics = AnalyticsOutbox::ToFile(dir + "/" + AnalyticsOutbox::kFileName, warn);
    }
    _haptics = std::make_unique<HapticEngine>(o.headless ? nullptr : HapticEngine::OpenSdlDevice());

    // Runs before the stored answer is read, so the option overrides an earlier one: "yes" stores
    // 1 and the outbox gets Granted. Text other than "yes" or "no" leaves the stored answer alone.
    if (o.analyticsConsent == "yes" || o.analyticsConsent == "no")
        _prefs->SetInt(Analytics::kConsentKey, o.analyticsConsent == "yes" ? 1 : 0);
    if (AnalyticsConsent stored = StoredConsent(*_prefs); stored != AnalyticsConsent::NotAsked)
        _analytics->SetConsent(stored);

    // The culture is process-wide, so the old one is saved before SetCurrent replaces it; the
    // destructor puts it back.
    _previousCulture = Culture::Current();
    std::string name = o.locale.empty() ? Culture::FromEnvironment() : o.locale;
    try {
        Culture::SetCurrent(name);
    } catch (const std::invalid_argument&) {
        warn("unknown culture \"" + name + "\"; using en-US");
        Culture::SetCurrent("en-US");
    }
    // Must follow the culture choice: an unknown locale option is then recorded as en-US, not as
    // the text given.
    _analytics->SetEnvelope(
        {o.appVersion, o.appCommit, Culture::Current().name(), o.screenWidth, o.screenHeight});
}

// Leaves the process culture alone and _previousCulture unset, so the destructor restores nothing.
// Stored consent is not passed to the outbox here.
DeviceServices::DeviceServices(std::unique_ptr<PrefsStore> prefs, std::unique_ptr<AnalyticsOutbox> analytics,
                               std::unique_ptr<HapticEngine> haptics)
    : _prefs(std::move(prefs)), _analytics(std::move(analytics)), _haptics(std::move(haptics)) {
    if (!_prefs) _prefs = PrefsStore::InMemory();
    if (!_analytics) _analytics = AnalyticsOutbox::InMemory();
    if (!_haptics) _haptics = std::make_unique<HapticEngine>();
}

DeviceServices::~DeviceServices() {
    // Nested instances must go in reverse order: if A changed en-US to de and B changed de to fr,
    // destroying A first would leave de behind.
    if (_previousCulture) Culture::SetCurrent(_previousCulture->name());
}

DeviceServices& DeviceServices::Current() {
    if (auto* s = Engine::Current().Module<DeviceServices>()) return *s;
    throw std::logic_error("device services are not installed on this engine: call InstallServices(engine)");
}

std::string DeviceServices::UserDataDir(const std::string& configured) {
    if (!configured.empty()) return configured;
    // XDG: a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/pelk-launch";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // pw_dir points into storage that a later getpwuid call may overwrite; the return below
        // copies it into a string.
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    // Still empty when the account lookup failed too.
    if (!home || !*home) return {};
    return std::string(home) + "/.local/share/pelk-launch";
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return DeviceServices::Current().prefs().GetInt(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) {
    DeviceServices::Current().prefs().SetInt(key, value);
}
int Prefs::Update(std::string_view key, int defaultValue, const std::function<int(int)>& change) {
    return DeviceServices::Current().prefs().Update(key, defaultValue, change);
}
bool Prefs::UpdateOnce(std::string_view flag, std::string_view key, int defaultValue,
                       const std::function<int(int)>& change) {
    return DeviceServices::Current().prefs().UpdateOnce(flag, key, defaultValue, change);
}
bool Prefs::UpdateOnceIfAtLeast(std::string_view flag, std::string_view key, int atLeast,
                                const std::function<int(int)>& change) {
    return DeviceServices::Current().prefs().UpdateOnceIfAtLeast(flag, key, atLeast, change);
}
bool Prefs::HasKey(std::string_view key) {
    return DeviceServices::Current().prefs().HasKey(key);
}

void Analytics::LevelStarted(std::string_view levelText) {
    DeviceServices::Current().analytics().LevelStarted(levelText);
}
void Analytics::LevelFinished(bool completed, float score, std::string_view levelText,
                              const AnalyticsProperties& properties) {
    DeviceServices::Current().analytics().LevelFinished(completed, score, levelText, properties);
}

void Analytics::SessionStarted() {
    DeviceServices::Current().analytics().SessionStarted();
}
void Analytics::SessionEnded() {
    DeviceServices::Current().analytics().SessionEnded();
}
void Analytics::Event(std::string_view event, const AnalyticsProperties& properties) {
    DeviceServices::Current().analytics().Event(event, properties);
}
void Analytics::NoteLevelOutcome(std::int64_t score, std::string_view outcome) {
    DeviceServices::Current().analytics().NoteLevelOutcome(score, outcome);
}
// Reads the preferences rather than the outbox.
AnalyticsConsent Analytics::Consent() {
    return StoredConsent(DeviceServices::Current().prefs());
}
void Analytics::SetConsent(bool granted) {
    DeviceServices& s = DeviceServices::Current();
    s.prefs().SetInt(kConsentKey, granted ? 1 : 0);
    s.analytics().SetConsent(granted ? AnalyticsConsent::Granted : AnalyticsConsent::Refused);
}
void Analytics::DeleteStatistics() {
    DeviceServices& s = DeviceServices::Current();
    // Stores a refusal instead of removing the key, so Consent() then gives Refused, not NotAsked.
    s.prefs().SetInt(kConsentKey, 0);
    s.analytics().DeleteStatistics();
}

// Unlike consent, this switch is not written to the preferences here.
void Haptics::SetActive(bool active) {
    DeviceServices::Current().haptics().SetActive(active);
}
bool Haptics::IsActive() {
    return DeviceServices::Current().haptics().IsActive();
}
bool Haptics::IsSupported() {
    return DeviceServices::Current().haptics().IsSupported();
}
void Haptics::Play(HapticKind kind, bool fallbackToVibration, bool rumbleControllers, Component* host,
                   int controllerIndex) {
    DeviceServices::Current().haptics().Play(kind, fallbackToVibration, rumbleControllers, host,
                                             controllerIndex);
}

}  // namespace Pelk
