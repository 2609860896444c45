#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "platform/services/PrefsStore.h"

namespace Pelk {

/// How the outbox drains to the studio's event store.
struct AnalyticsUploadSettings {
    /// The store's ingest URL (HTTP or HTTPS, with the user's name if the store wants one); the
    /// body is one JSON row a line.
    std::string endpoint;
    /// The certificate (or its CA) that the store's HTTPS certificate must chain to, in place of
    /// the system's CAs: the studio's store pinned. Empty: the system's CAs.
    std::string caFile;
    /// A file holding the user's password (its first line), readable by its owner only; empty:
    /// no password.
    std::string passwordFile;
    /// Lines sent in one request at most.
    std::size_t batchLines = 200;
    /// How often a drained outbox is looked at again for new lines.
    std::chrono::milliseconds poll{1000};
    ///@{
    /// The wait after the first failed request; it doubles with each further failure (with jitter)
    /// up to `backoffMax`.
    std::chrono::milliseconds backoffFirst{500};
    std::chrono::milliseconds backoffMax{60000};
    ///@}
    /// The longest wait for a connection to the endpoint.
    std::chrono::milliseconds connectTimeout{5000};
    /// The longest a whole request may take, connection included.
    std::chrono::milliseconds requestTimeout{15000};
    /// When the uploader starts with more sent bytes than this at the head of the outbox, they are
    /// cut off.
    std::uintmax_t trimBytes = 1u << 20;
};

/// Drains an analytics outbox (one JSON report a line, appended by AnalyticsOutbox) to an HTTP
/// endpoint on a thread of its own: the game's thread never waits for the network. Complete lines
/// go in batches, each turned into a store row with an event id (the report's session and sequence
/// number) that the store deduplicates on. A line counts as sent only once the server answered the
/// request with 2xx: the byte offset past it is then written to the sent-offset file beside the
/// outbox (write, sync, rename), so a process killed at any moment sends every line again at most,
/// never loses one. Failed requests are retried after an exponential backoff with jitter.
class AnalyticsUploader {
  public:
    /// Starts draining `outboxPath`; first cuts off its sent head when it passed the size limit
    /// (before the game appends anything, so no report can be lost to the cut). `log` is called on
    /// the upload thread: it must be safe to call from there.
    AnalyticsUploader(std::string outboxPath, AnalyticsUploadSettings settings, ServiceLog log = {});
    /// Stops at once: a request in flight is abandoned and its lines stay unsent.
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    /// Waits up to `within` for every complete line in the outbox now to be acknowledged (at exit,
    /// never in a frame), and no longer once a request fails. True when they were.
    bool Drain(std::chrono::milliseconds within);

    /// The outbox bytes acknowledged so far.
    [[nodiscard]] std::uintmax_t sentOffset() const;
    ///@{
    /// Requests that failed, and that the server acknowledged.
    [[nodiscard]] int failures() const;
    [[nodiscard]] int acknowledged() const;
    ///@}

    /// The sent-offset file of an outbox.
    [[nodiscard]] static std::string SentFile(const std::string& outboxPath);
    /// The store row of an outbox line, or nothing for a line that is not a report.
    [[nodiscard]] static std::optional<std::string> StoreRow(std::string_view line);
    /// The wait after `failures` failed requests in a row: `first` · 2^(failures-1), at most `max`,
    /// drawn from its upper half.
    [[nodiscard]] static std::chrono::milliseconds Backoff(int failures, std::chrono::milliseconds first,
                                                           std::chrono::milliseconds max,
                                                           std::mt19937& random);

  private:
    struct Batch;
    void Run();
    bool ReadBatch(std::uintmax_t from, Batch& batch);
    bool Post(const std::string& body, std::string& error);
    void Trim();
    void RecordSent(std::uintmax_t offset);
    bool WaitFor(std::chrono::milliseconds delay);

    std::string _path;
    AnalyticsUploadSettings _settings;
    ServiceLog _log;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    bool _nudged = false;
    // Read by libcurl's progress callback: a request in flight ends when the uploader stops.
    std::atomic<bool> _abort{false};
    std::string _password;
    std::string _passwordError;  // why the password file was refused; nothing is sent then
    std::uintmax_t _sent = 0;
    std::uint64_t _inode = 0;  // the outbox file that _sent is an offset of
    int _failures = 0;
    int _acknowledged = 0;
    std::thread _thread;
};

}  // namespace Pelk
