#include "platform/services/PrefsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace Pelk {
namespace {

namespace fs = std::filesystem;

// A fresh directory on disk per test, and the log lines the store reports.
class PrefsFile : public ::testing::Test {
  protected:
    // The read-only cases take the folder's write permission: give it back so it can go.
    void TearDown() override { chmod(dir.c_str(), 0755); }
    std::unique_ptr<PrefsStore> Open() {
        return PrefsStore::Open(path, [this](std::string_view line) { logLines.emplace_back(line); });
    }
    std::vector<std::string> Asides() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("prefs.sqlite3.damaged-"))
                out.push_back(e.path().string());
        return out;
    }

    Testing::ScratchDir scratch{"pelk-prefs"};
    std::string dir = scratch.str();
    std::string path = scratch / PrefsStore::kFileName;
    std::vector<std::string> logLines;
};

// Runs `body` in a child process and returns what it reports ("" when all went well).
std::string InChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string result = body();
        if (!result.empty()) (void)!write(fds[1], result.data(), result.size());
        _exit(0);
    }
    close(fds[1]);
    std::string result;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) result.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) result += " (child died)";
    return result;
}

TEST_F(PrefsFile, FreshStoreReadsDefaultsAndValuesSurviveReopening) {
    // Keys are bound as parameters: quotes and SQL in a key are just text.
    const std::vector<std::pair<std::string, int>> entries = {
        {"levels", 3},
        {"coins", -2},
        {"priozes_12", 1},
        {"", 7},
        {"key'); DROP TABLE prefs; --", INT_MIN},
        {"\xc4\x9f\xc3\xbc\xc5\x9f", INT_MAX},
        {std::string("a\0b", 3), 5},
    };
    {
        auto store = Open();
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->GetInt("levels"), 0);
        EXPECT_EQ(store->GetInt("vibrator", 1), 1);
        EXPECT_FALSE(store->HasKey("levels"));
        store->SetInt("levels", 1);
        for (const auto& [key, value] : entries) store->SetInt(key, value);
        EXPECT_EQ(store->GetInt("levels"), 3);
    }
    auto store = Open();
    for (const auto& [key, value] : entries) EXPECT_EQ(store->GetInt(key, 99), value) << key;
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("vibrator", 1), 1);
    EXPECT_TRUE(logLines.empty());

    // The file is in WAL mode (header bytes 18 and 19 are 2).
    std::ifstream f(path, std::ios::binary);
    char header[20];
    f.read(header, sizeof header);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

TEST_F(PrefsFile, StoreCreatesItsDirectory) {
    path = dir + "/a/b/" + PrefsStore::kFileName;
    auto store = Open();
    store->SetInt("levels", 4);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(Open()->GetInt("levels"), 4);
}

TEST(PrefsStore, InMemoryStoreKeepsValuesWithoutAFile) {
    auto store = PrefsStore::InMemory();
    EXPECT_EQ(store->GetInt("vibrator", 1), 1);
    store->SetInt("vibrator", 0);
    store->SetInt("vibrator", 7);
    EXPECT_EQ(store->GetInt("vibrator", 1), 7);
    EXPECT_TRUE(store->path().empty());
    EXPECT_FALSE(store->persistent());
}

// A child writes in a loop and reports each write that returned; it is killed at random moments
// (while opening, between writes, inside a commit). Every reported write must be in the store.
TEST_F(PrefsFile, KilledWriterLosesNoReturnedWrite) {
    std::mt19937 rng(20240611);
    int next = 0;
    int totalReturned = 0;
    for (int round = 0; round < 50; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto store = PrefsStore::Open(path);
            if (!store->persistent()) _exit(3);
            for (int i = next;; ++i) {
                store->SetInt("k" + std::to_string(i), i);
                store->SetInt("last", i);
                if (!store->persistent()) _exit(4);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(5);
            }
        }
        close(fds[1]);
        std::vector<int> returned;
        int reportsBeforeKill = std::uniform_int_distribution<int>(0, 12)(rng);
        int v;
        while (static_cast<int>(returned.size()) < reportsBeforeKill &&
               read(fds[0], &v, sizeof v) == sizeof v)
            returned.push_back(v);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 600)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, code " << WEXITSTATUS(status);
        while (read(fds[0], &v, sizeof v) == sizeof v) returned.push_back(v);
        close(fds[0]);

        auto store = Open();
        ASSERT_TRUE(store->persistent()) << "round " << round;
        for (int i : returned) ASSERT_EQ(store->GetInt("k" + std::to_string(i), -1), i) << "round " << round;
        if (!returned.empty()) {
            EXPECT_GE(store->GetInt("last", -1), returned.back());
            next = returned.back() + 1;
        }
        totalReturned += static_cast<int>(returned.size());
    }
    EXPECT_TRUE(logLines.empty()) << logLines.front();
    EXPECT_GT(totalReturned, 100);
}

// Runs `sql` on the file at `p` as another program would.
void Sql(const std::string& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(PrefsFile, DamagedFileIsSetAsideAndAFreshStoreStarts) {
    struct Damage {
        const char* name;
        std::function<void(const std::string&)> apply;
    };
    const Damage damages[] = {
        {"not a database",
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary | std::ios::trunc) << "these are not the prefs";
         }},
        {"pages overwritten",
         [](const std::string& p) {
             std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
             f.seekp(4096 + 16);
             std::string junk(3000, '\x5a');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
        {"header cut", [](const std::string& p) { fs::resize_file(p, 40); }},
        // A sound file whose table is not ours: no write would ever reach it.
        {"a table of other columns",
         [](const std::string& p) {
             Sql(p, "DROP TABLE prefs; CREATE TABLE prefs(name TEXT, amount REAL)");
         }},
        {"a table with a column more",
         [](const std::string& p) {
             Sql(p,
                 "DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT "
                 "NULL, "
                 "note TEXT NOT NULL)");
         }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        for (const auto& a : Asides()) fs::remove(a);
        fs::remove(path);
        logLines.clear();
        {
            // Enough entries for several pages, written out of the WAL into the main file.
            auto store = Open();
            for (int i = 0; i < 400; ++i) store->SetInt("entry-with-a-long-key-" + std::to_string(i), i);
        }
        std::uintmax_t damagedSize = (damage.apply(path), fs::file_size(path));

        auto store = Open();
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->GetInt("entry-with-a-long-key-5", -1), -1);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("damaged"), std::string::npos) << logLines[0];
        auto asides = Asides();
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(fs::file_size(asides[0]), damagedSize);
        EXPECT_NE(logLines[0].find(asides[0]), std::string::npos);

        store->SetInt("levels", 2);
        store.reset();
        EXPECT_EQ(Open()->GetInt("levels"), 2);
        EXPECT_EQ(logLines.size(), 1u);
    }
}

// A disk that fills up: writes past the file size limit fail. The game keeps the values in
// memory, reports once, and writes them all out once the disk takes writes again.
TEST_F(PrefsFile, FullDiskKeepsValuesInMemoryAndCatchesUpLater) {
    std::string problem = InChild([this]() -> std::string {
        signal(SIGXFSZ, SIG_IGN);
        auto store = Open();
        store->SetInt("levels", 1);
        rlimit full{};
        getrlimit(RLIMIT_FSIZE, &full);
        rlimit tight = full;
        tight.rlim_cur = static_cast<rlim_t>(fs::file_size(path + "-wal"));
        setrlimit(RLIMIT_FSIZE, &tight);
        for (int i = 0; i < 5; ++i) store->SetInt("coins", i);
        store->SetInt("levels", 2);
        if (store->persistent()) return "writes past the limit were taken";
        if (store->GetInt("coins") != 4 || store->GetInt("levels") != 2) return "values in memory lost";
        if (logLines.size() != 1) return "expected one log line, got " + std::to_string(logLines.size());
        setrlimit(RLIMIT_FSIZE, &full);
        store->SetInt("vibrator", 0);
        if (!store->persistent()) return "no catching up once the disk takes writes";
        store.reset();
        auto reopened = Open();
        if (reopened->GetInt("coins") != 4 || reopened->GetInt("levels") != 2 ||
            reopened->GetInt("vibrator", 1) != 0)
            return "values written while the disk was full did not reach it";
        return "";
    });
    EXPECT_EQ(problem, "");
}

// Two copies of the game on one data folder: one started before the other advanced the level.
TEST_F(PrefsFile, AValueThatIsNotA32BitIntegerReadsAsAbsent) {
    Open()->SetInt("levels", 3);
    Sql(path,
        "INSERT INTO prefs VALUES('coins', 4294967301), ('gems', -2147483649), ('name', 'x'), "
        "('max', 2147483647), ('min', -2147483648)");
    auto store = Open();
    for (const char* key : {"coins", "gems", "name"}) {
        EXPECT_EQ(store->GetInt(key, -7), -7) << key;
        EXPECT_FALSE(store->HasKey(key)) << key;
    }
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetInt("levels"), 3);
}

TEST_F(PrefsFile, TwoCopiesSeeEachOthersWritesAndNeverUndoThem) {
    auto early = Open();
    auto late = Open();
    EXPECT_EQ(early->GetInt("levels"), 0);
    for (int i = 0; i < 3; ++i) late->Update("levels", 0, [](int v) { return v + 1; });
    late->SetInt("coins", 9);
    EXPECT_EQ(early->GetInt("levels"), 3);
    EXPECT_EQ(early->GetInt("coins"), 9);
    EXPECT_TRUE(early->HasKey("coins"));
    EXPECT_EQ(early->Update("levels", 0, [](int v) { return v + 1; }), 4);
    EXPECT_EQ(late->GetInt("levels"), 4);
    // A missing entry starts from the default given.
    EXPECT_EQ(late->Update("vibrator", 1, [](int v) { return v == 1 ? 0 : 1; }), 0);
    EXPECT_EQ(early->GetInt("vibrator", 1), 0);
    EXPECT_TRUE(logLines.empty());
}

// Another copy in the middle of an Update that adds `add` under `key`: it holds the file, from
// the constructor's return until Release().
class HeldFile {
  public:
    HeldFile(PrefsStore& store, const std::string& key, int add)
        : _thread([this, &store, key, add] {
              store.Update(key, 0, [&](int v) {
                  _holding.set_value();
                  _release.get_future().wait();
                  return v + add;
              });
          }) {
        _holding.get_future().wait();
    }
    ~HeldFile() { Release(); }
    void Release() {
        if (!_thread.joinable()) return;
        _release.set_value();
        _thread.join();
    }

  private:
    std::promise<void> _holding, _release;
    std::thread _thread;
};

// A copy that holds the file longer than another waits for it: the other's writes stay pending, are
// seen by its own reads, and reach the file on top of the first copy's progress.
TEST_F(PrefsFile, WritesThatWaitForAnotherCopyKeepBothCopiesProgress) {
    auto holder = Open();
    auto waiter = PrefsStore::Open(
        path, [this](std::string_view line) { logLines.emplace_back(line); }, std::chrono::milliseconds(20));
    waiter->SetInt("levels", 3);
    {
        HeldFile held(*holder, "levels", 10);
        EXPECT_EQ(waiter->Update("levels", 0, [](int v) { return v + 1; }), 4);
        waiter->SetInt("coins", 5);
        EXPECT_FALSE(waiter->persistent());
        EXPECT_EQ(waiter->GetInt("coins"), 5);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("trying again"), std::string::npos) << logLines[0];
    }
    EXPECT_EQ(holder->GetInt("levels"), 13);
    EXPECT_EQ(waiter->GetInt("levels"), 14) << "the file's value with the pending change on top";
    waiter->SetInt("vibrator", 0);
    EXPECT_TRUE(waiter->persistent());
    EXPECT_EQ(holder->GetInt("levels"), 14);
    EXPECT_EQ(holder->GetInt("coins"), 5);

    // What is still pending when a copy closes goes to the file then.
    {
        HeldFile held(*holder, "coins", 1);
        waiter->Update("levels", 0, [](int v) { return v + 1; });
    }
    waiter.reset();
    EXPECT_EQ(holder->GetInt("levels"), 15);
    EXPECT_EQ(holder->GetInt("coins"), 6);
}

// Two copies of the game claim one prize: the flag and the bonus change together, once.
TEST_F(PrefsFile, AFlaggedUpdateHappensOnceAcrossCopies) {
    auto first = Open();
    auto second = PrefsStore::Open(
        path, [this](std::string_view line) { logLines.emplace_back(line); }, std::chrono::milliseconds(20));
    auto add100 = [](int coins) { return coins + 100; };
    first->SetInt("coins", 7);
    EXPECT_TRUE(first->UpdateOnce("prize_0", "coins", 0, add100));
    EXPECT_FALSE(second->UpdateOnce("prize_0", "coins", 0, add100));
    EXPECT_FALSE(first->UpdateOnce("prize_0", "coins", 0, add100));
    EXPECT_EQ(second->GetInt("coins"), 107);
    EXPECT_EQ(second->GetInt("prize_0"), 1);

    // The second copy claims the next prize while the first holds the file: its claim waits,
    // seen by its own reads. The first claims it meanwhile; the waiting claim then adds nothing.
    {
        HeldFile held(*first, "levels", 1);
        EXPECT_TRUE(second->UpdateOnce("prize_1", "coins", 0, add100));
        EXPECT_EQ(second->GetInt("coins"), 207);
    }
    EXPECT_TRUE(first->UpdateOnce("prize_1", "coins", 0, add100));
    second->SetInt("sound", 1);
    EXPECT_TRUE(second->persistent());
    EXPECT_EQ(second->GetInt("coins"), 207);
    EXPECT_EQ(first->GetInt("coins"), 207);
    second.reset();
    EXPECT_EQ(Open()->GetInt("coins"), 207);

    auto memory = PrefsStore::InMemory();
    EXPECT_TRUE(memory->UpdateOnce("prize_0", "coins", 5, add100));
    EXPECT_FALSE(memory->UpdateOnce("prize_0", "coins", 5, add100));
    EXPECT_EQ(memory->GetInt("coins"), 105);
}

// Two copies of the game buy with one balance: a purchase takes the price and sets its flag
// together, only while the balance covers it, and never twice.
TEST_F(PrefsFile, APurchaseTakesThePriceAndItsFlagTogetherOnlyWhenItCanBePaid) {
    auto first = Open();
    auto second = PrefsStore::Open(
        path, [this](std::string_view line) { logLines.emplace_back(line); }, std::chrono::milliseconds(20));
    auto pay = [](int price) { return [price](int coins) { return coins - price; }; };
    first->SetInt("coins", 150);
    EXPECT_TRUE(first->UpdateOnceIfAtLeast("look_4", "coins", 120, pay(120)));
    EXPECT_FALSE(second->UpdateOnceIfAtLeast("look_4", "coins", 120, pay(120))) << "bought already";
    EXPECT_FALSE(second->UpdateOnceIfAtLeast("look_3", "coins", 80, pay(80))) << "30 left";
    EXPECT_EQ(second->GetInt("coins"), 30);
    EXPECT_FALSE(second->HasKey("look_3"));
    EXPECT_TRUE(second->UpdateOnceIfAtLeast("look_1", "coins", 30, pay(30))) << "exactly the price";
    EXPECT_EQ(first->GetInt("coins"), 0);
    EXPECT_EQ(first->GetInt("look_1"), 1);

    // A purchase waiting for the file is checked again against what the other copy left.
    first->SetInt("coins", 100);
    EXPECT_EQ(second->GetInt("coins"), 100);
    {
        HeldFile held(*first, "levels", 1);
        EXPECT_TRUE(second->UpdateOnceIfAtLeast("look_5", "coins", 100, pay(100)));
    }
    EXPECT_TRUE(first->UpdateOnceIfAtLeast("look_6", "coins", 100, pay(100)));
    second->SetInt("sound", 1);
    EXPECT_TRUE(second->persistent());
    EXPECT_EQ(first->GetInt("coins"), 0);
    EXPECT_EQ(first->GetInt("look_6"), 1);
    EXPECT_FALSE(first->HasKey("look_5")) << "the waiting purchase found the coins spent and bought nothing";
}

// A file locked by another program when the store opens it: the writes made meanwhile stay
// pending and reach the file once the lock goes, instead of the whole run keeping them in memory.
TEST_F(PrefsFile, AFileLockedAtStartIsUsedOnceTheLockGoes) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; CREATE TABLE other(a);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto store = PrefsStore::Open(
        path, [this](std::string_view line) { logLines.emplace_back(line); }, std::chrono::milliseconds(20));
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->Update("levels", 0, [](int v) { return v + 1; }), 1);
    EXPECT_EQ(store->GetInt("levels"), 1);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("held by another copy"), std::string::npos) << logLines[0];

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(store->GetInt("levels"), 1);
    store->SetInt("coins", 2);
    EXPECT_TRUE(store->persistent());
    store.reset();
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("levels"), 1);
    EXPECT_EQ(reopened->GetInt("coins"), 2);
}

TEST(PrefsStore, InMemoryUpdateStartsFromTheDefault) {
    auto store = PrefsStore::InMemory();
    EXPECT_EQ(store->Update("vibrator", 1, [](int v) { return v + 1; }), 2);
    EXPECT_EQ(store->Update("vibrator", 1, [](int v) { return v + 1; }), 3);
    EXPECT_EQ(store->GetInt("vibrator"), 3);
}

// Forks `copies` processes that wait on one pipe, so they start at the same moment; each runs
// `body` and reports trouble as text.
std::string AllAtOnce(int copies, const std::function<std::string(int copy)>& body) {
    int gate[2];
    if (pipe(gate) != 0) return "pipe failed";
    std::vector<std::pair<pid_t, int>> children;
    for (int c = 0; c < copies; ++c) {
        int out[2];
        if (pipe(out) != 0) return "pipe failed";
        pid_t pid = fork();
        if (pid == 0) {
            close(gate[1]);
            close(out[0]);
            char b;
            (void)!read(gate[0], &b, 1);
            std::string result = body(c);
            if (!result.empty()) (void)!write(out[1], result.data(), result.size());
            _exit(0);
        }
        close(out[1]);
        children.emplace_back(pid, out[0]);
    }
    close(gate[0]);
    close(gate[1]);
    std::string result;
    for (auto [pid, fd] : children) {
        char buf[256];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) result.append(buf, static_cast<std::size_t>(n));
        close(fd);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status)) result += " (a copy died)";
    }
    return result;
}

// Two copies writing as fast as they can: on a slow disk one may hold the file past the other's
// wait, and the other's writes then go later; none is lost and neither copy ever sees a level go back.
TEST_F(PrefsFile, TwoProcessesAdvancingAtOnceKeepEveryLevel) {
    constexpr int kRounds = 200;
    std::string trouble = AllAtOnce(2, [&](int copy) -> std::string {
        auto store = PrefsStore::Open(path);
        int last = 0;
        for (int round = 0; round < kRounds; ++round) {
            int seen = store->GetInt("levels");
            int written = store->Update("levels", 0, [](int v) { return v + 1; });
            if (seen < last || written <= seen)
                return "copy " + std::to_string(copy) + " went back: " + std::to_string(last) + ", " +
                       std::to_string(seen) + ", " + std::to_string(written);
            last = written;
        }
        return "";
    });
    EXPECT_EQ(trouble, "");
    auto store = Open();
    EXPECT_EQ(store->GetInt("levels"), 2 * kRounds);
}

TEST_F(PrefsFile, CopiesStartingTogetherOnAFreshFolderAllUseTheFile) {
    for (int round = 0; round < 10; ++round) {
        path = dir + "/" + std::to_string(round) + "/" + PrefsStore::kFileName;
        std::string trouble = AllAtOnce(3, [&](int copy) -> std::string {
            std::string lines;
            auto store = PrefsStore::Open(path, [&](std::string_view l) { lines += std::string(l) + "; "; });
            store->Update("levels", 0, [](int v) { return v + 1; });
            if (!store->persistent()) return "copy " + std::to_string(copy) + ": " + lines;
            return lines;
        });
        EXPECT_EQ(trouble, "") << "round " << round;
        EXPECT_EQ(Open()->GetInt("levels"), 3) << "round " << round;
    }
}

// Permissions do not hold back root, so these run for ordinary users only.
TEST_F(PrefsFile, ReadOnlyDirectoryKeepsStoredValuesInMemory) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions";
    Open()->SetInt("levels", 6);
    chmod(path.c_str(), 0444);
    chmod(dir.c_str(), 0555);
    auto store = Open();
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->GetInt("levels"), 6);
    store->SetInt("levels", 7);
    store->SetInt("coins", 1);
    EXPECT_EQ(store->GetInt("levels"), 7);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(Asides().empty());
}

TEST_F(PrefsFile, UnreadableFileIsSetAside) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads through permissions";
    Open()->SetInt("levels", 6);
    chmod(path.c_str(), 0);
    auto store = Open();
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("levels"), 0);
    EXPECT_EQ(Asides().size(), 1u);
}

}  // namespace
}  // namespace Pelk
