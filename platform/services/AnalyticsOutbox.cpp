#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/internal/WriteAll.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

namespace Pelk {

namespace {

using Services::WriteAll;

// Lines kept while the file refuses them; the oldest go first past this.
constexpr std::size_t kMaxUnsent = 1000;

std::string NewSessionId() {
    std::random_device rd;
    std::uniform_int_distribution<int> hex(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) id.push_back("0123456789abcdef"[hex(rd)]);
    return id;
}

// "2025-01-01T12:00:00.123Z"
std::string UtcTimestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

nlohmann::json ToJson(const AnalyticsValue& v) {
    return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}

}  // namespace

AnalyticsOutbox::AnalyticsOutbox(std::string path, ServiceLog log)
    : _path(std::move(path)), _log(std::move(log)), _session(NewSessionId()) {}

std::unique_ptr<AnalyticsOutbox> AnalyticsOutbox::ToFile(std::string path, ServiceLog log) {
    return std::unique_ptr<AnalyticsOutbox>(new AnalyticsOutbox(std::move(path), std::move(log)));
}

std::unique_ptr<AnalyticsOutbox> AnalyticsOutbox::InMemory() {
    return std::unique_ptr<AnalyticsOutbox>(new AnalyticsOutbox({}, {}));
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

void AnalyticsOutbox::Send(AnalyticsReport r) {
    nlohmann::json j;
    j["event"] = r.event;
    j["level"] = r.level;
    if (r.event == "level_finished") {
        j["completed"] = r.completed;
        // JSON has no NaN or infinity: such a score goes out as null.
        j["score"] = r.score;
        nlohmann::json props = nlohmann::json::object();
        for (const auto& [key, value] : r.properties) props[key] = ToJson(value);
        j["properties"] = std::move(props);
    }
    j["timestamp"] = UtcTimestamp();
    j["session"] = _session;
    j["seq"] = ++_sequence;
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
            (void)::ftruncate(fd, before);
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
