#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Pelk {

/// Where a service reports trouble: one line for the debug log.
using ServiceLog = std::function<void(std::string_view line)>;

/// The preferences store: 32-bit integers under text keys, kept in one SQLite file. Every write is
/// committed to disk before SetInt returns, so a killed process or a power cut loses nothing
/// already written. A damaged file is set aside and a fresh store started; a disk that cannot be
/// written leaves the values in memory. Neither stops the game: each is reported once.
/// Several processes may share the file: every read sees what another one committed, and Update
/// reads and writes one entry in one transaction, so two copies of the game never undo each
/// other's progress. A copy that finds the file locked waits for it; a write that still cannot
/// have it stays pending, seen by this process's reads, and goes with the next write or on close.
class PrefsStore {
  public:
    /// Opens the store in `path` (created with its directory when missing). Never throws. `wait` is
    /// how long one call waits for another process's lock on the file.
    [[nodiscard]] static std::unique_ptr<PrefsStore> Open(
        const std::string& path, ServiceLog log = {},
        std::chrono::milliseconds wait = std::chrono::seconds(5));
    /// A store whose entries live in memory only (tests).
    [[nodiscard]] static std::unique_ptr<PrefsStore> InMemory();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    /// The value under `key`, or `defaultValue` when there is none.
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    /// Creates or replaces the value under `key`; on disk before it returns.
    void SetInt(std::string_view key, int value);
    /// Replaces the value under `key` (or `defaultValue` when there is none) with `change` of it,
    /// reading and writing in one transaction; returns the value written. `change` must depend on
    /// its argument only: a write that waits for the file applies it again to the stored value.
    int Update(std::string_view key, int defaultValue, const std::function<int(int)>& change);
    /// In one transaction: unless the value under `flag` is 1, sets it to 1 and updates `key` as
    /// Update does. True when this call set the flag; false (and nothing changed) when it was set
    /// already, by this copy of the game or another one sharing the file.
    bool UpdateOnce(std::string_view flag, std::string_view key, int defaultValue,
                    const std::function<int(int)>& change);
    /// As UpdateOnce (an absent value reading as 0), and only while the value under `key` is at
    /// least `atLeast`: a purchase that takes a price and marks the thing bought in one transaction,
    /// or does nothing at all. True when this call made the change.
    bool UpdateOnceIfAtLeast(std::string_view flag, std::string_view key, int atLeast,
                             const std::function<int(int)>& change);
    /// Whether a value is stored under `key`.
    [[nodiscard]] bool HasKey(std::string_view key) const;

    /// Whether writes currently reach the file (false in memory, or while the disk refuses them).
    [[nodiscard]] bool persistent() const;
    /// The file, empty for an in-memory store.
    [[nodiscard]] const std::string& path() const;

    /// The file name of the store in the user data directory.
    static constexpr const char* kFileName = "prefs.sqlite3";

    struct Impl;

  private:
    explicit PrefsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

/// The preferences store of the current engine, as game code calls it.
struct Prefs {
    ///@{
    /// The function of the same name on the current engine's store.
    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static int Update(std::string_view key, int defaultValue, const std::function<int(int)>& change);
    static bool UpdateOnce(std::string_view flag, std::string_view key, int defaultValue,
                           const std::function<int(int)>& change);
    static bool UpdateOnceIfAtLeast(std::string_view flag, std::string_view key, int atLeast,
                                    const std::function<int(int)>& change);
    [[nodiscard]] static bool HasKey(std::string_view key);
    ///@}
};

}  // namespace Pelk
