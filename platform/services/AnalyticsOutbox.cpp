#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/internal/WriteAll.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

namespace Pelk {

namespace {

using Services::WriteAll;

// Lines kept while the file refuses them; the oldest go first past this.
constexpr std::size_t kMaxUnsent = 1000;

// 128 random bits as 32 hex digits.
std::string NewSessionId() {
    std::random_device rd;
    std::uniform_int_distribution<int> hex(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id.push_back("0123456789abcdef"[hex(rd)]);
    return id;
}

bool IsId(const std::string& s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The install id's file, beside the outbox at `outbox`.
std::filesystem::path InstallFileOf(const std::string& outbox) {
    return std::filesystem::path(outbox).parent_path() / AnalyticsOutbox::kInstallFileName;
}

// The id in `file`; empty when there is none or it is not an id.
std::string StoredInstall(const std::filesystem::path& file) {
    std::string id;
    std::ifstream in(file);
    std::getline(in, id);
    return IsId(id) ? id : std::string();
}

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct PlatformInfo {
    std::string os = "unknown", arch = "unknown";
#if defined(NDEBUG)
    std::string build = "release";
#else
    std::string build = "debug";
#endif
    PlatformInfo() {
        utsname u{};
        if (::uname(&u) == 0) {
            os = u.sysname;
            arch = u.machine;
        }
    }
};

const PlatformInfo& Platform() {
    static const PlatformInfo info;
    return info;
}

// "2025-01-01T12:00:00.123Z"
std::string UtcTimestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    // The date and time fill 19 characters, so the milliseconds go on from there, padded to three
    // digits: 7 ms becomes ".007Z".
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

nlohmann::json ToJson(const AnalyticsValue& v) {
    return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}

}  // namespace

AnalyticsOutbox::AnalyticsOutbox(std::string path, ServiceLog log, AnalyticsConsent consent)
    : _path(std::move(path)), _log(std::move(log)), _consent(consent), _session(NewSessionId()) {}

std::unique_ptr<AnalyticsOutbox> AnalyticsOutbox::ToFile(std::string path, ServiceLog log) {
    return std::unique_ptr<AnalyticsOutbox>(
        new AnalyticsOutbox(std::move(path), std::move(log), AnalyticsConsent::NotAsked));
}

std::unique_ptr<AnalyticsOutbox> AnalyticsOutbox::InMemory() {
    return std::unique_ptr<AnalyticsOutbox>(new AnalyticsOutbox({}, {}, AnalyticsConsent::Granted));
}

AnalyticsOutbox::~AnalyticsOutbox() {
    SessionEnded();
}

void AnalyticsOutbox::SessionEnded() {
    if (_sessionStart == 0) return;
    AnalyticsReport r;
    r.event = "session_end";
    r.properties["seconds"] = static_cast<double>(SteadyMs() - _sessionStart) / 1000.0;
    _sessionStart = 0;
    Send(std::move(r));
}

void AnalyticsOutbox::SetConsent(AnalyticsConsent consent) {
    _consent = consent;
    if (consent == AnalyticsConsent::NotAsked) return;
    std::deque<AnalyticsReport> waiting = std::move(_waiting);
    _waiting.clear();
    if (consent == AnalyticsConsent::Granted) {
        for (AnalyticsReport& r : waiting) Write(std::move(r));
        return;
    }
    _unsent.clear();
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove(_path, ec);
}

void AnalyticsOutbox::DeleteStatistics() {
    // The request names the install the store has; one that never sent anything has none.
    std::string install = _install;
    if (install.empty() && !_path.empty()) install = StoredInstall(InstallFileOf(_path));
    SetConsent(AnalyticsConsent::Refused);
    _reports.clear();
    if (!IsId(install)) return;
    _install = install;
    AnalyticsReport r;
    r.event = kDeleteEvent;
    Send(std::move(r), true);
    // The next yes starts a new install: nothing links it to the deleted one.
    _install.clear();
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove(InstallFileOf(_path), ec);
}

void AnalyticsOutbox::SessionStarted() {
    if (_sessionStart != 0) return;
    // Never 0, which means no session.
    _sessionStart = std::max<std::int64_t>(SteadyMs(), 1);
    AnalyticsReport r;
    r.event = "session_start";
    Send(std::move(r));
}

void AnalyticsOutbox::Event(std::string_view event, const AnalyticsProperties& properties) {
    AnalyticsReport r;
    r.event = event;
    r.properties = properties;
    Send(std::move(r));
}

void AnalyticsOutbox::NoteLevelOutcome(std::int64_t score, std::string_view outcome) {
    _outcome.emplace(score, std::string(outcome));
}

const std::string& AnalyticsOutbox::Install() {
    if (!_install.empty()) return _install;
    if (_path.empty()) {
        _install = NewSessionId();
        return _install;
    }
    std::filesystem::path file = InstallFileOf(_path);
    _install = StoredInstall(file);
    if (_install.empty()) {
        _install = NewSessionId();
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream(file, std::ios::trunc) << _install << "\n";
    }
    return _install;
}

void AnalyticsOutbox::LevelStarted(std::string_view level) {
    AnalyticsReport r;
    r.event = "level_started";
    r.level = level;
    Send(std::move(r));
}

void AnalyticsOutbox::LevelFinished(bool completed, float score, std::string_view level,
                                    const AnalyticsProperties& properties) {
    AnalyticsReport r;
    r.event = "level_finished";
    r.level = level;
    r.completed = completed;
    r.score = score;
    r.properties = properties;
    Send(std::move(r));
}

void AnalyticsOutbox::Send(AnalyticsReport r, bool evenRefused) {
    if (r.event == "level_finished" && _outcome) {
        r.outcome = std::move(_outcome);
        _outcome.reset();
    }
    r.time = UtcTimestamp();
    r.sequence = ++_sequence;
    if (_consent == AnalyticsConsent::Granted || evenRefused) {
        Write(std::move(r));
    } else if (_consent == AnalyticsConsent::NotAsked) {
        _waiting.push_back(std::move(r));
        if (_waiting.size() > kMaxUnsent) _waiting.pop_front();
    }
}

void AnalyticsOutbox::Write(AnalyticsReport r) {
    nlohmann::json j;
    j["event"] = r.event;
    if (!r.level.empty() || r.event == "level_started" || r.event == "level_finished") j["level"] = r.level;
    if (r.event == "level_finished") {
        j["completed"] = r.completed;
        // JSON has no NaN or infinity: such a score goes out as null.
        j["score"] = r.score;
    }
    if (r.event != "level_started") {
        nlohmann::json props = nlohmann::json::object();
        for (const auto& [key, value] : r.properties) props[key] = ToJson(value);
        j["properties"] = std::move(props);
    }
    j["timestamp"] = r.time;
    j["session"] = _session;
    j["seq"] = r.sequence;
    // The envelope.
    j["install"] = Install();
    j["app_version"] = _envelope.appVersion;
    j["app_commit"] = _envelope.appCommit;
    j["os"] = Platform().os;
    j["arch"] = Platform().arch;
    j["build"] = Platform().build;
    j["locale"] = _envelope.locale;
    j["screen_width"] = _envelope.screenWidth;
    j["screen_height"] = _envelope.screenHeight;
    if (r.outcome) {
        j["real_score"] = r.outcome->first;
        j["outcome"] = r.outcome->second;
    }
    // Invalid UTF-8 in a level text or property becomes U+FFFD rather than a broken line.
    r.line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (_path.empty()) {
        _reports.push_back(std::move(r));
        return;
    }
    _unsent.push_back(r.line + "\n");
    if (_unsent.size() > kMaxUnsent) _unsent.pop_front();
    Flush();
}

bool AnalyticsOutbox::Flush() {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(_path).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    int fd = ::open(_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    // A line left without its newline (the process died while writing it) ends here: the next
    // report starts on a line of its own instead of being glued to a torn one.
    if (ok && !_unsent.empty()) {
        off_t size = ::lseek(fd, 0, SEEK_END);
        char last = '\n';
        if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') ok = WriteAll(fd, "\n");
    }
    // One write per line: an uploader never sees two reports interleaved.
    while (ok && !_unsent.empty()) {
        off_t before = ::lseek(fd, 0, SEEK_END);
        ok = WriteAll(fd, _unsent.front());
        if (ok) {
            _unsent.pop_front();
        } else if (before >= 0) {
            // A line cut short by a full disk is taken back; it goes again whole.
            int saved = errno;
            // Best effort (a (void) cast does not quiet the fortified build's unused-result).
            [[maybe_unused]] int truncated = ::ftruncate(fd, before);
            errno = saved;
        }
    }
    int err = errno;
    if (fd >= 0) ::close(fd);
    if (ok) {
        _reported = false;
        return true;
    }
    if (!_reported && _log)
        _log("analytics: cannot write " + _path + " (" + std::strerror(err) + "); reports wait in memory");
    _reported = true;
    return false;
}

}  // namespace Pelk
