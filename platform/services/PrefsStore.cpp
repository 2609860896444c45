#include "platform/services/PrefsStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace Pelk {

namespace fs = std::filesystem;

namespace {

enum class OpenResult { Ok, Damaged, Unavailable };

struct Failure {
    OpenResult kind = OpenResult::Ok;
    std::string message;
    int rc = SQLITE_OK;
};

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

using Entries = std::map<std::string, int, std::less<>>;

// A write that has not reached the file yet: a value to set, or a change of the stored value;
// with a `flag`, the change is made only while the flag is not 1, and sets it; with `atLeast`,
// only while the stored value is at least that much.
struct PendingWrite {
    std::string key;
    int value = 0;
    int defaultValue = 0;
    std::function<int(int)> change;
    std::string flag;
    std::optional<int> atLeast = std::nullopt;
};

// Applies `w` to `entries` and returns the value it leaves under its key; none when its flag was
// set already, or its value was short of `atLeast`, and nothing changed.
std::optional<int> Apply(Entries& entries, const PendingWrite& w) {
    auto it = entries.find(w.key);
    const int stored = it == entries.end() ? w.defaultValue : it->second;
    if (w.atLeast && stored < *w.atLeast) return std::nullopt;
    if (!w.flag.empty()) {
        auto f = entries.find(w.flag);
        if (f != entries.end() && f->second == 1) return std::nullopt;
        entries.insert_or_assign(w.flag, 1);
    }
    int value = w.change ? w.change(stored) : w.value;
    entries.insert_or_assign(w.key, value);
    return value;
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    // SQLITE_ERROR here means a file that holds something other than our table.
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
}

// "prefs.sqlite3.damaged-20250101-120000", with a count when that name is taken.
std::string AsideName(const std::string& path) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int n = 1; fs::exists(name, ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

struct PrefsStore::Impl {
    std::string path;
    ServiceLog log;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* selectOne = nullptr;
    sqlite3_stmt* dataVersion = nullptr;
    // How long one call waits for another process's lock on the file.
    std::chrono::milliseconds wait{0};
    std::chrono::steady_clock::time_point busySince;
    // The file's data version when `values` were read: another process's commit changes it.
    sqlite3_int64 seenVersion = -1;
    // What this process sees: the file as last read, with `pending` applied on top.
    Entries values;
    // Writes the file has not taken yet (a full disk, or another copy holding the lock past the
    // wait), in the order they were made; each later write, and closing, tries them again. A
    // change is applied again to the stored value then, so another copy's progress made
    // meanwhile is kept.
    std::vector<PendingWrite> pending;
    // The file was held by another copy when it was opened: opening is tried again by each call.
    bool openLater = false;
    bool reported = false;
    std::string lastError;

    ~Impl() {
        if (!pending.empty() && (db || OpenNow())) Flush();
        Close();
    }

    // SQLite's own wait polls at up to 100 ms, so a copy that takes the lock again at once (a
    // loop of writes on a slow disk) starves the other; short polls take their turn in the gaps.
    static int BusyWait(void* self, int count) {
        auto& impl = *static_cast<Impl*>(self);
        auto now = std::chrono::steady_clock::now();
        if (count == 0) impl.busySince = now;
        if (now - impl.busySince >= impl.wait) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }

    void Close() {
        for (sqlite3_stmt** st : {&upsert, &selectOne, &dataVersion}) {
            if (*st) sqlite3_finalize(*st);
            *st = nullptr;
        }
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    void Report(const std::string& line) {
        if (reported) return;
        reported = true;
        if (log) log(line);
    }

    Failure Fail(int rc, const char* what) {
        Failure f;
        f.kind = IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
        f.message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        f.rc = rc;
        Close();
        return f;
    }

    Failure Exec(const char* sql, const char* what) {
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
        sqlite3_free(err);
        if (rc != SQLITE_OK) return Fail(rc, what);
        return {};
    }

    // A stored value that is not a 32-bit integer reads as absent.
    static std::optional<int> ValueAt(sqlite3_stmt* st, int column) {
        if (sqlite3_column_type(st, column) != SQLITE_INTEGER) return std::nullopt;
        sqlite3_int64 v = sqlite3_column_int64(st, column);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return static_cast<int>(v);
    }

    // Reads every entry; entries that are not a text key with a 32-bit value are left out.
    int ReadAll(Entries& out) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::optional<int> v = ValueAt(st, 1);
            if (sqlite3_column_type(st, 0) != SQLITE_TEXT || !v) continue;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out[std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 0)))] = *v;
        }
        sqlite3_finalize(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    Failure Load() {
        Entries loaded;
        if (int rc = ReadAll(loaded); rc != SQLITE_OK) return Fail(rc, "reading entries");
        values = std::move(loaded);
        return {};
    }

    std::optional<sqlite3_int64> DataVersion() {
        if (!dataVersion) return std::nullopt;
        std::optional<sqlite3_int64> v;
        if (sqlite3_step(dataVersion) == SQLITE_ROW) v = sqlite3_column_int64(dataVersion, 0);
        sqlite3_reset(dataVersion);
        return v;
    }

    // Reads the file again when another process has committed to it since the last read. Writes
    // the file has not taken yet stay applied on top.
    void Refresh() {
        if (!db && !OpenNow()) return;
        std::optional<sqlite3_int64> v = DataVersion();
        if (!v || *v == seenVersion) return;
        Entries loaded;
        // A read that fails now (a lock held past the wait) keeps what we had; the next read
        // tries again.
        if (ReadAll(loaded) != SQLITE_OK) return;
        for (const PendingWrite& w : pending) Apply(loaded, w);
        values = std::move(loaded);
        seenVersion = *v;
    }

    // The stored value under `key` in the file itself: SQLITE_OK with `out` empty when absent.
    int ReadOne(std::string_view key, std::optional<int>& out) {
        sqlite3_bind_text(selectOne, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int rc = sqlite3_step(selectOne);
        out.reset();
        if (rc == SQLITE_ROW) out = ValueAt(selectOne, 0);
        sqlite3_reset(selectOne);
        sqlite3_clear_bindings(selectOne);
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    Failure QuickCheck() {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "checking the file");
        std::string verdict;
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW) return Fail(rc, "checking the file");
        if (verdict != "ok") {
            Close();
            return {OpenResult::Damaged, "checking the file: " + verdict};
        }
        return {};
    }

    // Our table has exactly a text key, its primary key, and a value: a table of that name made
    // by something else would take no write (a missing column, or one more that must be filled),
    // and the store would keep its values in memory for good.
    Failure CheckTable() {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                                    &st, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "checking the table");
        std::vector<std::pair<std::string, int>> columns;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                 sqlite3_column_int(st, 1));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return Fail(rc, "checking the table");
        if (columns != std::vector<std::pair<std::string, int>>{{"key", 1}, {"value", 0}}) {
            Close();
            return {OpenResult::Damaged, "its prefs table has other columns than key and value"};
        }
        return {};
    }

    Failure OpenFile() {
        int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            Failure f = Fail(rc, "opening");
            // A file we may not even read is as good as damaged: set it aside.
            std::error_code ec;
            if (fs::exists(path, ec) && access(path.c_str(), R_OK) != 0) f.kind = OpenResult::Damaged;
            return f;
        }
        sqlite3_extended_result_codes(db, 1);
        if (sqlite3_db_readonly(db, "main") == 1) {
            Close();
            return {OpenResult::Unavailable, "the file is read-only"};
        }
        sqlite3_busy_handler(db, &BusyWait, this);
        // WAL with a full sync: each write is one committed transaction, synced before it returns.
        if (auto f = Exec("PRAGMA journal_mode=WAL", "setting the journal"); f.kind != OpenResult::Ok)
            return f;
        if (auto f = Exec("PRAGMA synchronous=FULL", "setting sync"); f.kind != OpenResult::Ok) return f;
        if (auto f = QuickCheck(); f.kind != OpenResult::Ok) return f;
        if (auto f = Exec(
                "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
                "WITHOUT ROWID",
                "creating the table");
            f.kind != OpenResult::Ok)
            return f;
        if (auto f = CheckTable(); f.kind != OpenResult::Ok) return f;
        if (auto f = Load(); f.kind != OpenResult::Ok) return f;
        rc = sqlite3_prepare_v3(db,
                                "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "preparing writes");
        rc = sqlite3_prepare_v3(db, "SELECT value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                                &selectOne, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "preparing reads");
        rc = sqlite3_prepare_v3(db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &dataVersion,
                                nullptr);
        if (rc != SQLITE_OK) return Fail(rc, "preparing reads");
        seenVersion = DataVersion().value_or(-1);
        return {};
    }

    // Another copy of the game may hold the file while it starts: SQLite does not wait on a lock
    // it could deadlock on (two copies switching a fresh file to WAL at once), so opening is tried
    // again, after a short pause that differs between processes, until the busy timeout is spent.
    Failure OpenFileWithRetry() {
        auto deadline = std::chrono::steady_clock::now() + wait;
        Failure f = OpenFile();
        for (int attempt = 1;
             f.kind == OpenResult::Unavailable && IsBusy(f.rc) && std::chrono::steady_clock::now() < deadline;
             ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + (getpid() + attempt * 7) % 20));
            f = OpenFile();
        }
        return f;
    }

    // Keeps what a file we may not write still holds.
    void LoadReadOnly() {
        for (const std::string& uri : {"file:" + path + "?mode=ro", "file:" + path + "?immutable=1"}) {
            int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            bool ok = rc == SQLITE_OK && Load().kind == OpenResult::Ok;
            Close();
            if (ok) return;
        }
    }

    std::string SetAside() {
        std::string aside = AsideName(path);
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec) return {};
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ec2;
            if (fs::exists(path + suffix, ec2)) fs::rename(path + suffix, aside + suffix, ec2);
        }
        return aside;
    }

    void Start() {
        std::error_code ec;
        fs::path dir = fs::path(path).parent_path();
        if (!dir.empty()) fs::create_directories(dir, ec);
        Failure f = OpenFileWithRetry();
        if (f.kind == OpenResult::Ok) return;
        if (f.kind == OpenResult::Damaged) {
            std::string aside = SetAside();
            if (!aside.empty()) {
                values.clear();
                Failure fresh = OpenFileWithRetry();
                if (fresh.kind == OpenResult::Ok) {
                    if (log)
                        log("preferences: " + path + " was damaged (" + f.message + "); kept it as " + aside +
                            " and started a fresh store");
                    return;
                }
                f = fresh;
            }
        } else {
            LoadReadOnly();
            if (IsBusy(f.rc)) {
                openLater = true;
                Report("preferences: " + path + " is held by another copy (" + f.message +
                       "); trying again with the next read or write");
                return;
            }
        }
        Report("preferences: cannot use " + path + " (" + f.message + "); keeping values in memory only");
    }

    // Opens the file that another copy held at start; what this process wrote meanwhile stays
    // pending on top of what the file holds.
    bool OpenNow() {
        if (db) return true;
        if (!openLater) return false;
        Entries mine = values;
        Failure f = OpenFile();
        if (f.kind != OpenResult::Ok) {
            values = std::move(mine);
            if (IsBusy(f.rc)) return false;
            openLater = false;
            reported = false;
            Report("preferences: cannot use " + path + " (" + f.message + "); keeping values in memory only");
            return false;
        }
        openLater = false;
        reported = false;
        for (const PendingWrite& w : pending) Apply(values, w);
        return true;
    }

    int WriteOne(std::string_view key, int value) {
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, value);
        int rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // The value under `key` as this transaction sees it: written by it already, or in the file.
    int ReadInTransaction(const std::string& key, const Entries& written, Entries& into) {
        if (auto seen = written.find(key); seen != written.end()) {
            into.insert_or_assign(key, seen->second);
            return SQLITE_OK;
        }
        std::optional<int> stored;
        int rc = ReadOne(key, stored);
        if (stored) into.insert_or_assign(key, *stored);
        return rc;
    }

    // Writes every pending write in one transaction: a change reads the stored values inside it,
    // so another process cannot commit in between. Gives whether the file took them, and the
    // value the last one left (none when its flag was set already).
    bool Flush(std::optional<int>* last = nullptr) {
        if (!db) return false;
        int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        Entries written;
        std::optional<int> left;
        for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it) {
            Entries one;
            if (it->change) rc = ReadInTransaction(it->key, written, one);
            if (rc == SQLITE_OK && !it->flag.empty()) rc = ReadInTransaction(it->flag, written, one);
            if (rc != SQLITE_OK) break;
            left = Apply(one, *it);
            if (!left) continue;
            for (const auto& [key, value] : one) {
                written.insert_or_assign(key, value);
                if (rc == SQLITE_OK) rc = WriteOne(key, value);
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            lastError = sqlite3_errmsg(db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        pending.clear();
        for (auto& [key, value] : written) values.insert_or_assign(key, value);
        // Back on disk: a later failure is worth a line again.
        reported = false;
        if (last) *last = left;
        return true;
    }

    // Writes `w` to the file, with any writes still pending; what the file does not take yet stays
    // pending, applied to what this process sees.
    std::optional<int> Write(PendingWrite w) {
        if (!db) OpenNow();
        if (!db && !openLater) return Apply(values, w);
        // A value set replaces whatever was pending under its key.
        if (!w.change) std::erase_if(pending, [&](const PendingWrite& p) { return p.key == w.key; });
        pending.push_back(std::move(w));
        if (std::optional<int> stored; Flush(&stored)) return stored;
        std::optional<int> value = Apply(values, pending.back());
        Report("preferences: cannot write " + path + " (" + (db ? lastError : "held by another copy") +
               "); keeping values in memory and trying again with the next write");
        return value;
    }
};

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
PrefsStore::~PrefsStore() = default;

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path, ServiceLog log,
                                             std::chrono::milliseconds wait) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->log = std::move(log);
    impl->wait = wait;
    impl->Start();
    return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
}

std::unique_ptr<PrefsStore> PrefsStore::InMemory() {
    return std::unique_ptr<PrefsStore>(new PrefsStore(std::make_unique<Impl>()));
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    _impl->Refresh();
    auto it = _impl->values.find(key);
    return it == _impl->values.end() ? defaultValue : it->second;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    _impl->Write({std::string(key), value, 0, {}, {}});
}

int PrefsStore::Update(std::string_view key, int defaultValue, const std::function<int(int)>& change) {
    return _impl->Write({std::string(key), 0, defaultValue, change, {}}).value_or(defaultValue);
}

bool PrefsStore::UpdateOnce(std::string_view flag, std::string_view key, int defaultValue,
                            const std::function<int(int)>& change) {
    return _impl->Write({std::string(key), 0, defaultValue, change, std::string(flag)}).has_value();
}

bool PrefsStore::UpdateOnceIfAtLeast(std::string_view flag, std::string_view key, int atLeast,
                                     const std::function<int(int)>& change) {
    return _impl->Write({std::string(key), 0, 0, change, std::string(flag), atLeast}).has_value();
}

bool PrefsStore::HasKey(std::string_view key) const {
    _impl->Refresh();
    return _impl->values.contains(key);
}

bool PrefsStore::persistent() const {
    return _impl->db && _impl->pending.empty();
}

const std::string& PrefsStore::path() const {
    return _impl->path;
}

}  // namespace Pelk
