#include "platform/services/AnalyticsUploader.h"
#include "platform/core/RunTimeLibrary.h"
#include "platform/services/internal/WriteAll.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

namespace Pelk {

namespace {

using Services::WriteAll;

// Bytes of the outbox read at a time while gathering a batch.
constexpr std::size_t kReadChunk = 64 * 1024;
// A line longer than this is not a report: it is stepped over.
constexpr std::size_t kMaxLine = 1 << 20;

// libcurl is opened by the first upload, on the uploader's own thread, rather than linked: a run
// that sends nothing never loads it, nor the thirty libraries it stands on. The package still
// depends on it (cmake/Install.cmake).
struct CurlLibrary {
    static constexpr const char* kSoname = "libcurl.so.4";
    RunTimeLibrary library{kSoname};
    // decltype takes only the types from curl's header and calls nothing, so these pointers create
    // no link dependency.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;

    CurlLibrary() {
        if (!library.handle) return;
        library.Find(global_init, "curl_global_init");
        library.Find(easy_init, "curl_easy_init");
        library.Find(easy_setopt, "curl_easy_setopt");
        library.Find(easy_perform, "curl_easy_perform");
        library.Find(easy_getinfo, "curl_easy_getinfo");
        library.Find(easy_cleanup, "curl_easy_cleanup");
        library.Find(easy_strerror, "curl_easy_strerror");
        library.Find(slist_append, "curl_slist_append");
        library.Find(slist_free_all, "curl_slist_free_all");
        // A library that lacks a function or fails its global setup is marked unusable by clearing
        // easy_init, the one pointer usable() looks at. A library that did not open leaves it null
        // from the start.
        if (!library.complete() || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            library.error = std::string(kSoname) + " is not a usable libcurl";
            easy_init = nullptr;
        }
    }
    [[nodiscard]] bool usable() const { return easy_init != nullptr; }
};

const CurlLibrary& Curl() {
    // Built on the first call and once per process, so curl_global_init runs once too. A failed
    // load is remembered as well and not tried again.
    static const CurlLibrary library;
    return library;
}

// Writes a new file beside `path` with `fill`, syncs it and renames it over `path`: a reader
// sees the old file or the new, never a part.
template <typename Fill>
bool ReplaceFileWith(const std::string& path, Fill fill) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = fill(fd) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool ReplaceFile(const std::string& path, const std::string& data) {
    return ReplaceFileWith(path, [&](int fd) { return WriteAll(fd, data); });
}

// Replaces `path` with its bytes from `from` on.
bool ReplaceFileWithTail(const std::string& path, std::uintmax_t from) {
    int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    bool ok = ReplaceFileWith(path, [&](int out) {
        std::vector<char> buf(kReadChunk);
        auto at = static_cast<off_t>(from);
        for (;;) {
            ssize_t n = ::pread(in, buf.data(), buf.size(), at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) return true;
            if (!WriteAll(out, std::string_view(buf.data(), static_cast<std::size_t>(n)))) return false;
            at += n;
        }
    });
    ::close(in);
    return ok;
}

std::uint64_t InodeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::uint64_t>(st.st_ino);
}

std::uintmax_t SizeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::uintmax_t>(st.st_size);
}

// The sent offset, when the file belongs to this outbox: after a cut the outbox is a new file
// (another inode), and until the offset file says so every line of it is unsent.
std::uintmax_t ReadSent(const std::string& outbox, std::uint64_t& inodeOf) {
    std::FILE* f = std::fopen(AnalyticsUploader::SentFile(outbox).c_str(), "re");
    if (!f) return 0;
    unsigned long long offset = 0, inode = 0;
    int got = std::fscanf(f, "%llu %llu", &offset, &inode);
    std::fclose(f);
    if (got != 2 || inode != InodeOf(outbox) || offset > SizeOf(outbox)) return 0;
    inodeOf = inode;
    return offset;
}

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    std::size_t n = size * count;
    // Keeps at most the first 4096 bytes of the answer, which is used only for error text. The
    // full count is still returned, because libcurl treats a smaller one as a write error and
    // fails the transfer.
    if (body->size() < 4096) body->append(data, std::min<std::size_t>(n, 4096 - body->size()));
    return n;
}

// libcurl calls this during a transfer, and a nonzero result makes it give up. The flag is atomic,
// so no lock is taken here.
int AbortWhenStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

// What one pass over the outbox gathered: the rows to post, the file offset just after the last
// consumed line, and how many lines became rows or were stepped over.
struct AnalyticsUploader::Batch {
    std::string body;
    std::uintmax_t end = 0;
    std::size_t lines = 0;
    std::size_t skipped = 0;
};

AnalyticsUploader::AnalyticsUploader(std::string outboxPath, AnalyticsUploadSettings settings, ServiceLog log)
    : _path(std::move(outboxPath)), _settings(std::move(settings)), _log(std::move(log)) {
    if (!_settings.passwordFile.empty()) {
        struct stat st {};
        std::FILE* f = std::fopen(_settings.passwordFile.c_str(), "re");
        if (!f || ::fstat(::fileno(f), &st) != 0) {
            _passwordError = "cannot read the password file " + _settings.passwordFile;
        } else if ((st.st_mode & 077) != 0) {
            // A password others can read is no secret: refused, as ssh refuses such a key.
            _passwordError = "the password file " + _settings.passwordFile +
                             " can be read by others (it must be mode 0600); nothing is sent";
        } else {
            char line[512] = {};
            if (std::fgets(line, sizeof line, f)) _password = line;
            while (!_password.empty() && (_password.back() == '\n' || _password.back() == '\r'))
                _password.pop_back();
        }
        if (f) std::fclose(f);
    }
    _sent = ReadSent(_path, _inode);
    Trim();
    _thread = std::thread([this] { Run(); });
}

AnalyticsUploader::~AnalyticsUploader() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex so that a thread about to sleep in WaitFor cannot miss it. _abort
        // then ends a running transfer, which keeps the join from lasting a whole request timeout.
        _stopping = true;
    }
    _abort = true;
    _wake.notify_all();
    _thread.join();
}

std::string AnalyticsUploader::SentFile(const std::string& outboxPath) {
    return outboxPath + ".sent";
}

std::uintmax_t AnalyticsUploader::sentOffset() const {
    std::lock_guard lock(_mutex);
    return _sent;
}
int AnalyticsUploader::failures() const {
    std::lock_guard lock(_mutex);
    return _failures;
}
int AnalyticsUploader::acknowledged() const {
    std::lock_guard lock(_mutex);
    return _acknowledged;
}

std::optional<std::string> AnalyticsUploader::StoreRow(std::string_view line) {
    using nlohmann::json;
    json j = json::parse(line, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    auto event = text("event"), session = text("session"), stamp = text("timestamp");
    auto seq = j.find("seq");
    if (!event || !session || !stamp || seq == j.end() || !seq->is_number_unsigned()) return std::nullopt;
    // "2025-01-01T12:00:00.123Z" in UTC, kept to the second.
    if (stamp->size() < 19 || (*stamp)[10] != 'T') return std::nullopt;
    std::string time = stamp->substr(0, 19);
    time[10] = ' ';
    auto number = [&](const char* key) -> std::int64_t {
        auto it = j.find(key);
        return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
    };
    json row;
    row["event_id"] = *session + "-" + std::to_string(seq->get<std::uint64_t>());
    row["session"] = *session;
    row["seq"] = seq->get<std::uint64_t>();
    row["event"] = *event;
    row["level"] = text("level").value_or("");
    auto completed = j.find("completed");
    row["completed"] = completed != j.end() && completed->is_boolean() && completed->get<bool>() ? 1 : 0;
    auto score = j.find("score");
    row["score"] = score != j.end() && score->is_number() ? score->get<double>() : 0.0;
    auto props = j.find("properties");
    row["properties"] = props != j.end() ? props->dump() : std::string("{}");
    row["time"] = time;
    // Milliseconds, when the stamp has them.
    int ms = 0;
    if (stamp->size() >= 23 && (*stamp)[19] == '.')
        for (int i = 20; i < 23; ++i)
            ms = ms * 10 + ((*stamp)[i] >= '0' && (*stamp)[i] <= '9' ? (*stamp)[i] - '0' : 0);
    row["client_ms"] = ms;
    for (const char* key :
         {"install", "app_version", "app_commit", "os", "arch", "build", "locale", "outcome"})
        row[key] = text(key).value_or("");
    row["screen_width"] = std::clamp<std::int64_t>(number("screen_width"), 0, 65535);
    row["screen_height"] = std::clamp<std::int64_t>(number("screen_height"), 0, 65535);
    row["real_score"] = number("real_score");
    return row.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::chrono::milliseconds AnalyticsUploader::Backoff(int failures, std::chrono::milliseconds first,
                                                     std::chrono::milliseconds max, std::mt19937& random) {
    if (failures <= 0) return std::chrono::milliseconds(0);
    long long ceiling = first.count();
    // The ceiling doubles for each failure after the first and stops once it reaches the maximum.
    // With first 1000 ms and max 5000 ms, four failures give 2000, 4000, then 8000 cut to 5000,
    // and the wait falls between 2500 and 5000 ms.
    for (int i = 1; i < failures && ceiling < max.count(); ++i) ceiling *= 2;
    ceiling = std::min(ceiling, static_cast<long long>(max.count()));
    // Half fixed, half random: players who lost the network together do not come back together.
    std::uniform_int_distribution<long long> jitter(ceiling / 2, ceiling);
    return std::chrono::milliseconds(jitter(random));
}

void AnalyticsUploader::Trim() {
    if (_sent == 0 || _sent < _settings.trimBytes) return;
    // The unsent tail becomes the outbox (a new file), copied a piece at a time: an outbox of any
    // size is cut with one read buffer. A crash before the new offset is written leaves an offset
    // for another file, read as 0: the tail is sent again, nothing is lost.
    if (!ReplaceFileWithTail(_path, _sent)) {
        if (_log) _log("analytics: cannot cut the sent reports off " + _path + "; it keeps growing");
        return;
    }
    RecordSent(0);
}

void AnalyticsUploader::RecordSent(std::uintmax_t offset) {
    _inode = InodeOf(_path);
    std::string text = std::to_string(offset) + " " + std::to_string(_inode) + "\n";
    if (!ReplaceFile(SentFile(_path), text) && _log)
        _log("analytics: cannot write " + SentFile(_path) + "; sent reports may go again");
    std::lock_guard lock(_mutex);
    _sent = offset;
}

// Fills the batch from offset `from` and returns true when at least one line was consumed, even if
// none became a row. An unfinished last line does not move batch.end, so it is read again once
// complete.
bool AnalyticsUploader::ReadBatch(std::uintmax_t from, Batch& batch) {
    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string pending;
    std::uintmax_t at = from;
    char buf[kReadChunk];
    while (batch.lines < _settings.batchLines) {
        // `at` is the file offset of pending's first byte, so the next read starts right after
        // what is already held. From offset 100, reading "abc\nde" consumes 4 bytes, leaves "de"
        // at 104, and reads on at 106.
        ssize_t n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(at + pending.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buf, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t nl;
             batch.lines < _settings.batchLines && (nl = pending.find('\n', start)) != std::string::npos;
             start = nl + 1) {
            std::string_view line(pending.data() + start, nl - start);
            if (auto row = StoreRow(line)) {
                batch.body += *row;
                batch.body += '\n';
                ++batch.lines;
            } else {
                ++batch.skipped;
            }
            batch.end = at + nl + 1;
        }
        at += start;
        pending.erase(0, start);
        if (pending.size() > kMaxLine) {
            // No report is this long: step over it up to its end.
            ++batch.skipped;
            at += pending.size();
            batch.end = at;
            pending.clear();
        }
    }
    ::close(fd);
    return batch.end > from;
}

bool AnalyticsUploader::Post(const std::string& body, std::string& error) {
    if (!_passwordError.empty()) {
        error = _passwordError;
        return false;
    }
    const CurlLibrary& lib = Curl();
    if (!lib.usable()) {
        error = lib.library.error;
        return false;
    }
    CURL* curl = lib.easy_init();
    if (!curl) {
        error = "cannot start libcurl";
        return false;
    }
    std::string answer;
    curl_slist* headers = lib.slist_append(nullptr, "Content-Type: application/x-ndjson");
    // No "Expect: 100-continue": a server that does not answer it costs a second per request.
    headers = lib.slist_append(headers, "Expect:");
    lib.easy_setopt(curl, CURLOPT_URL, _settings.endpoint.c_str());
    lib.easy_setopt(curl, CURLOPT_POST, 1L);
    lib.easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    if (!_settings.caFile.empty()) lib.easy_setopt(curl, CURLOPT_CAINFO, _settings.caFile.c_str());
    // The password goes apart from the URL, which may be logged; the name comes with the URL.
    if (!_password.empty()) lib.easy_setopt(curl, CURLOPT_PASSWORD, _password.c_str());
    lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(_settings.connectTimeout.count()));
    lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(_settings.requestTimeout.count()));
    lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
    lib.easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, AbortWhenStopping);
    lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &_abort);
    CURLcode rc = lib.easy_perform(curl);
    long status = 0;
    lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib.slist_free_all(headers);
    lib.easy_cleanup(curl);
    if (rc != CURLE_OK) {
        error = lib.easy_strerror(rc);
        return false;
    }
    if (status < 200 || status > 299) {
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
        error = "HTTP " + std::to_string(status) + (answer.empty() ? "" : ": " + answer.substr(0, 300));
        return false;
    }
    return true;
}

bool AnalyticsUploader::WaitFor(std::chrono::milliseconds delay) {
    std::unique_lock lock(_mutex);
    // Ends early on a stop or on a nudge from Drain. A nudge that came while the thread was busy
    // is still set, so this wait returns at once.
    _wake.wait_for(lock, delay, [this] { return _stopping || _nudged; });
    _nudged = false;
    return !_stopping;
}

void AnalyticsUploader::Run() {
    std::mt19937 random(std::random_device{}());
    int inARow = 0;
    bool reported = false;
    for (;;) {
        std::uintmax_t from = 0;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
            from = _sent;
        }
        // An outbox replaced under the uploader (the player switched statistics off, or deleted
        // them) is read from its start.
        if (std::uint64_t inode = InodeOf(_path); inode != _inode || SizeOf(_path) < from) {
            // An offset that names another file reads as 0, so one at 0 need not be written.
            if (from > 0) RecordSent(0);
            _inode = inode;
            from = 0;
        }
        Batch batch;
        if (!ReadBatch(from, batch)) {
            if (!WaitFor(_settings.poll)) return;
            continue;
        }
        if (batch.skipped > 0 && _log)
            _log("analytics: " + std::to_string(batch.skipped) + " line(s) of " + _path +
                 " are not reports; stepped over");
        std::string error;
        if (batch.lines == 0 || Post(batch.body, error)) {
            RecordSent(batch.end);
            {
                std::lock_guard lock(_mutex);
                ++_acknowledged;
            }
            _wake.notify_all();
            if (reported && _log) _log("analytics: uploads to the store go through again");
            inARow = 0;
            reported = false;
            continue;
        }
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
            ++_failures;
        }
        _wake.notify_all();
        ++inARow;
        if (!reported && _log)
            _log("analytics: upload failed (" + error +
                 "); the reports stay in the outbox and go again later");
        reported = true;
        if (!WaitFor(Backoff(inARow, _settings.backoffFirst, _settings.backoffMax, random))) return;
    }
}

// Asks for an upload now and waits until the lines complete at this moment are sent, a try fails,
// or the time runs out. A missing or empty file leaves the target at 0, which is met at once.
bool AnalyticsUploader::Drain(std::chrono::milliseconds within) {
    // Complete lines only: a line still being written goes with a later upload.
    std::uintmax_t target = 0;
    if (int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            auto size = static_cast<std::uintmax_t>(st.st_size);
            // Only the last 64 KiB are searched for a newline. In a file of 100000 bytes the
            // search starts at 34464, and a newline at index 65535 of the tail gives a target of
            // 100000.
            std::uintmax_t from = size > kReadChunk ? size - kReadChunk : 0;
            std::string tail(static_cast<std::size_t>(size - from), '\0');
            ssize_t n = ::pread(fd, tail.data(), tail.size(), static_cast<off_t>(from));
            if (n > 0) {
                tail.resize(static_cast<std::size_t>(n));
                if (auto nl = tail.rfind('\n'); nl != std::string::npos) target = from + nl + 1;
            }
        }
        ::close(fd);
    }
    std::unique_lock lock(_mutex);
    _nudged = true;
    _wake.notify_all();
    // A store that fails the try this call asks for is not waited on any longer.
    const int failed = _failures;
    // The wait also ends on a failure, so the offset is checked once more to tell the two outcomes
    // apart.
    return _wake.wait_for(lock, within, [&] { return _sent >= target || _failures > failed; }) &&
           _sent >= target;
}

}  // namespace Pelk
