#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/services/PrefsStore.h"

namespace Pelk {

/// A value among a report's extra properties.
using AnalyticsValue = std::variant<bool, std::int64_t, double, std::string>;
using AnalyticsProperties = std::map<std::string, AnalyticsValue>;

/// The player's answer to whether anonymous play statistics may be shared.
enum class AnalyticsConsent { NotAsked, Granted, Refused };

/// What every report carries besides its own fields: who sent it from what.
struct AnalyticsEnvelope {
    ///@{
    /// The game's version and commit.
    std::string appVersion;
    std::string appCommit;
    ///@}
    /// The player's culture name ("de-DE").
    std::string locale;
    ///@{
    /// The screen's size in pixels.
    int screenWidth = 0;
    int screenHeight = 0;
    ///@}
};

/// One report as it was queued, with its line of JSON.
struct AnalyticsReport {
    std::string event;  ///< "level_started", "level_finished", "session_start", ...
    std::string level;  ///< The level number as decimal text.
    ///@{
    /// Level-finished reports: whether the level was won, and its score.
    bool completed = false;
    float score = 0.0f;
    ///@}
    /// The report's extra properties.
    AnalyticsProperties properties;
    std::string line;  ///< The JSON object written to the outbox, without its newline.
    std::string time;  ///< When it was made, "2025-01-01T12:00:00.123Z".
    /// Its place among the session's reports, from 1.
    std::int64_t sequence = 0;
    std::optional<std::pair<std::int64_t, std::string>> outcome;  ///< Real score and outcome.
};

/// The publisher's analytics reports, appended to an outbox file (one JSON object a line: the
/// event, its fields and the envelope: a UTC timestamp with milliseconds, the install id, a session
/// id and sequence number, the app, platform, locale and screen) for an uploader to send. Nothing
/// is written before the player said yes: until then reports wait in memory, and a no drops them.
/// A failed write is reported once and retried with the next report; it never stops the game.
class AnalyticsOutbox {
  public:
    /// Appends to `path` (its directory is created when missing); the install id lives beside it.
    /// The consent starts as NotAsked.
    [[nodiscard]] static std::unique_ptr<AnalyticsOutbox> ToFile(std::string path, ServiceLog log = {});
    /// Keeps the reports in memory only (tests read them back with reports()); as nothing leaves
    /// the process, the consent starts as Granted.
    [[nodiscard]] static std::unique_ptr<AnalyticsOutbox> InMemory();
    /// Writes the session's end (with its length) when a session was started.
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    /// Granted writes the reports that waited for the answer; Refused drops them and removes the
    /// outbox's unsent reports: nothing more leaves the device.
    void SetConsent(AnalyticsConsent consent);
    /// The player's answer in force.
    [[nodiscard]] AnalyticsConsent consent() const { return _consent; }
    /// "Delete my statistics": removes the outbox and the install id, and leaves in a fresh outbox
    /// one deletion request for the install, which the store carries out. The consent becomes
    /// Refused.
    void DeleteStatistics();
    /// What the reports made from now on carry about the app and the device.
    void SetEnvelope(AnalyticsEnvelope envelope) { _envelope = std::move(envelope); }

    /// The session's start; its end follows with SessionEnded, or when the outbox goes.
    void SessionStarted();
    /// The session's end with its length in seconds, once after a start.
    void SessionEnded();
    /// A report of the game's own beyond the level reports ("prize_claimed", "coins_earned").
    void Event(std::string_view event, const AnalyticsProperties& properties = {});
    /// The real score and outcome ("completed", "failed") that the next level-finished report
    /// carries in its envelope.
    void NoteLevelOutcome(std::int64_t score, std::string_view outcome);

    /// The level-started report, with the level number as decimal text.
    void LevelStarted(std::string_view level);
    /// The level-finished report.
    void LevelFinished(bool completed, float score, std::string_view level,
                       const AnalyticsProperties& properties = {});

    /// Every report so far (in memory only).
    [[nodiscard]] const std::vector<AnalyticsReport>& reports() const { return _reports; }
    /// A random id shared by this outbox's reports.
    [[nodiscard]] const std::string& sessionId() const { return _session; }
    /// The install's random 128-bit id (hex), made with the first report written after a yes and
    /// kept beside the outbox; empty before.
    [[nodiscard]] const std::string& installId() const { return _install; }
    /// The file, empty in memory.
    [[nodiscard]] const std::string& path() const { return _path; }

    /// The file name of the outbox in the user data directory.
    static constexpr const char* kFileName = "analytics.ndjson";
    /// The file name of the install id, beside the outbox.
    static constexpr const char* kInstallFileName = "analytics-install-id";
    /// The event of a deletion request.
    static constexpr const char* kDeleteEvent = "delete_install";

  private:
    AnalyticsOutbox(std::string path, ServiceLog log, AnalyticsConsent consent);
    void Send(AnalyticsReport report, bool evenRefused = false);
    void Write(AnalyticsReport report);
    bool Flush();
    const std::string& Install();

    std::string _path;
    ServiceLog _log;
    AnalyticsConsent _consent;
    AnalyticsEnvelope _envelope;
    std::string _session;
    std::string _install;
    std::int64_t _sequence = 0;
    std::int64_t _sessionStart = 0;  // steady clock, ms; 0: no session started
    std::optional<std::pair<std::int64_t, std::string>> _outcome;
    std::vector<AnalyticsReport> _reports;
    std::deque<AnalyticsReport> _waiting;  // reports made before the player answered
    std::deque<std::string> _unsent;       // lines the file refused, oldest first
    bool _reported = false;
};

/// The analytics outbox of the current engine, as game code calls it.
struct Analytics {
    ///@{
    /// The function of the same name on the current engine's outbox.
    static void LevelStarted(std::string_view levelText);
    static void LevelFinished(bool completed, float score, std::string_view levelText,
                              const AnalyticsProperties& properties = {});
    static void SessionStarted();
    static void SessionEnded();
    static void Event(std::string_view event, const AnalyticsProperties& properties = {});
    static void NoteLevelOutcome(std::int64_t score, std::string_view outcome);
    ///@}

    /// The stored answer (NotAsked until the player answered or an option gave it).
    [[nodiscard]] static AnalyticsConsent Consent();
    /// Stores the answer under kConsentKey and applies it to the outbox.
    static void SetConsent(bool granted);
    /// "Delete my statistics" (see AnalyticsOutbox::DeleteStatistics); stores a no.
    static void DeleteStatistics();

    /// The preferences key of the answer: 1 yes, 0 no, absent not asked.
    static constexpr const char* kConsentKey = "analytics_consent";
};

}  // namespace Pelk
