#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/services/PrefsStore.h"

namespace Pelk {

/// A value among a report's extra properties.
using AnalyticsValue = std::variant<bool, std::int64_t, double, std::string>;
using AnalyticsProperties = std::map<std::string, AnalyticsValue>;

/// One report as it was queued, with its line of JSON.
struct AnalyticsReport {
    std::string event;  ///< "level_started" or "level_finished".
    std::string level;  ///< The level number as decimal text.
    bool completed = false;
    float score = 0.0f;
    AnalyticsProperties properties;
    std::string line;  ///< The JSON object written to the outbox, without its newline.
};

/// The publisher's analytics reports, appended to an outbox file (one JSON object a line: the
/// event, its fields, a UTC timestamp, a session id and a sequence number) for an uploader to
/// send. A failed write is reported once and retried with the next report; it never stops the game.
class AnalyticsOutbox {
  public:
    /// Appends to `path` (its directory is created when missing).
    [[nodiscard]] static std::unique_ptr<AnalyticsOutbox> ToFile(std::string path, ServiceLog log = {});
    /// Keeps the reports in memory only (tests read them back with reports()).
    [[nodiscard]] static std::unique_ptr<AnalyticsOutbox> InMemory();

    /// The level-started report, with the level number as decimal text.
    void LevelStarted(std::string_view level);
    /// The level-finished report.
    void LevelFinished(bool completed, float score, std::string_view level,
                       const AnalyticsProperties& properties = {});

    /// Every report so far (in memory only).
    [[nodiscard]] const std::vector<AnalyticsReport>& reports() const { return _reports; }
    /// A random id shared by this outbox's reports.
    [[nodiscard]] const std::string& sessionId() const { return _session; }
    /// The file, empty in memory.
    [[nodiscard]] const std::string& path() const { return _path; }

    /// The file name of the outbox in the user data directory.
    static constexpr const char* kFileName = "analytics.ndjson";

  private:
    AnalyticsOutbox(std::string path, ServiceLog log);
    void Send(AnalyticsReport report);
    bool Flush();

    std::string _path;
    ServiceLog _log;
    std::string _session;
    std::int64_t _sequence = 0;
    std::vector<AnalyticsReport> _reports;
    std::deque<std::string> _unsent;  // lines the file refused, oldest first
    bool _reported = false;
};

/// The analytics outbox of the current engine, as game code calls it.
struct Analytics {
    static void LevelStarted(std::string_view levelText);
    static void LevelFinished(bool completed, float score, std::string_view levelText,
                              const AnalyticsProperties& properties = {});
};

}  // namespace Pelk
