/*
 * Follows reports from the outbox file through the uploader to an HTTP endpoint. The first tests
 * call the row conversion and the retry delay directly, the next ones aim an uploader at a dead
 * port or at a small server with a fixed answer, and the fixture tests use a real ClickHouse
 * server. An uploader is built on the outbox path and works on its own thread, so a test waits
 * with Drain or polls a condition. Progress shows in sentOffset, in failures and in the sent file,
 * which holds an offset and the inode of the outbox it belongs to. Tests on the shared store
 * filter by session, install or a mark.
 */
#include "platform/services/AnalyticsUploader.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "platform/services/AnalyticsOutbox.h"
#include "tests/platform/services/LocalStore.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace std::chrono_literals;
using Pelk::AnalyticsOutbox;
using Pelk::AnalyticsUploader;
using Pelk::AnalyticsUploadSettings;
namespace fs = std::filesystem;

TEST(AnalyticsUploaderRows, ReportsBecomeRowsWithAnEventIdAndOthersAreNotSent) {
    auto row = AnalyticsUploader::StoreRow(
        R"({"completed":true,"event":"level_finished","level":"3","properties":{"k":1},"score":2.5,)"
        R"("seq":7,"session":"ab12","timestamp":"2026-01-02T03:04:05.678Z"})");
    ASSERT_TRUE(row);
    auto j = nlohmann::json::parse(*row);
    // Session and sequence number joined: ab12 and 7 give ab12-7. The store tests count distinct
    // ids to tell a report sent again from a second report.
    EXPECT_EQ(j["event_id"], "ab12-7");
    // The fraction is dropped, not rounded: 05.678 stays 05, where rounding would give 06.
    EXPECT_EQ(j["time"], "2026-01-02 03:04:05");
    EXPECT_EQ(j["completed"], 1);
    EXPECT_EQ(j["level"], "3");
    // Compared with a string: the nested object travels as JSON text in one column, not as an
    // object in the row.
    EXPECT_EQ(j["properties"], R"({"k":1})");
    EXPECT_DOUBLE_EQ(j["score"].get<double>(), 2.5);

    // Each input fails in its own way: no JSON, JSON that is not an object, no session or
    // timestamp, a negative sequence number, a time that does not parse. None may yield a row.
    for (const char* bad : {"", "not json", "[1]", R"({"event":"level_started","seq":1})",
                            R"({"event":"x","seq":-1,"session":"s","timestamp":"2026-01-02T03:04:05Z"})",
                            R"({"event":"x","seq":1,"session":"s","timestamp":"yesterday"})"})
        EXPECT_FALSE(AnalyticsUploader::StoreRow(bad)) << bad;
}

// The ceiling is the first wait doubled for each further failure, held at the limit, and the
// result lies between half the ceiling and the whole. Failure 4 gives 100 * 8 = 800, so 400 to
// 800; failure 9 would give 25600, is held at 1000, and so gives 500 to 1000.
TEST(AnalyticsUploaderRows, BackoffDoublesWithJitterUpToItsLimit) {
    // A fixed seed repeats the same draws on every run; 50 draws for each case give the jitter a
    // chance to leave its range.
    std::mt19937 random(5);
    for (auto [failures, lo, hi] : {std::tuple{1, 50, 100}, {2, 100, 200}, {4, 400, 800}, {9, 500, 1000}}) {
        for (int i = 0; i < 50; ++i) {
            auto wait = AnalyticsUploader::Backoff(failures, 100ms, 1000ms, random).count();
            EXPECT_GE(wait, lo) << failures;
            EXPECT_LE(wait, hi) << failures;
        }
    }
}

using Scratch = Pelk::Testing::ScratchDir;

// An outbox of a player who said yes.
std::unique_ptr<AnalyticsOutbox> SharingOutbox(const std::string& path) {
    auto outbox = AnalyticsOutbox::ToFile(path);
    // Consent comes before the outbox is handed out, so that the reports a test makes reach the
    // file.
    outbox->SetConsent(Pelk::AnalyticsConsent::Granted);
    return outbox;
}

// A file that does not exist reads as an empty string. The kill test relies on this in its first
// round, before there is a sent file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(AnalyticsUploaderFiles, WithoutAServerNothingCountsAsSentAndTheOutboxStaysWhole) {
    Scratch scratch;
    std::string outbox = scratch.str() + "/analytics.ndjson";
    auto reports = SharingOutbox(outbox);
    for (int i = 0; i < 5; ++i) reports->LevelStarted("1");
    std::string before = ReadAll(outbox);
    {
        AnalyticsUploadSettings s;
        s.endpoint = "http://127.0.0.1:9/";  // the discard port: nothing answers there
        s.backoffFirst = 1ms;
        s.backoffMax = 2ms;
        s.connectTimeout = 200ms;
        s.trimBytes = 0;
        AnalyticsUploader up(outbox, s);
        // The waits between attempts are 1 to 2 ms, so the 300 ms leave room for attempts to fail
        // before Drain gives up with false.
        EXPECT_FALSE(up.Drain(300ms));
        EXPECT_GT(up.failures(), 0);
        EXPECT_EQ(up.sentOffset(), 0u);
    }
    // Compared once the uploader is gone, so a change made while it shuts down would show too.
    EXPECT_EQ(ReadAll(outbox), before);
    EXPECT_FALSE(fs::exists(AnalyticsUploader::SentFile(outbox)));
}

/// An HTTP server that answers every request with one status and keeps the lines it was sent.
class FixedAnswerServer {
  public:
    explicit FixedAnswerServer(int status) : _status(status) { _server.Start(); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(_server.port) + "/"; }
    std::size_t lines() const { return _lines; }

  private:
    // Reads one request, counts the newlines of its body and answers. A client that closes early
    // or stays silent for 2 seconds gets no answer, and nothing is counted for it.
    void Serve(int client) {
        std::string request;
        char buf[16384];
        std::size_t bodyAt = std::string::npos, length = 0;
        // The end of the body is unknown until the blank line after the headers has arrived. From
        // then on the loop runs until the announced length is there, however the bytes are split
        // over reads.
        while (bodyAt == std::string::npos || request.size() < bodyAt + length) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::read(client, buf, sizeof buf);
            if (n <= 0) return;
            request.append(buf, static_cast<std::size_t>(n));
            if (bodyAt == std::string::npos && (bodyAt = request.find("\r\n\r\n")) != std::string::npos) {
                bodyAt += 4;
                auto at = request.find("Content-Length: ");
                // 16 is the length of the header name with its colon and space. If the header is
                // absent, find gives npos, which is not below bodyAt, and the body counts as
                // empty.
                length = at < bodyAt ? std::stoul(request.substr(at + 16)) : 0;
            }
        }
        // Starts at the body, so the line ends of the headers are not taken for reports.
        for (std::size_t i = bodyAt; i < request.size(); ++i) _lines += request[i] == '\n';
        // Location goes out with every status but matters for the redirects: it leads to a port
        // where nothing answers, so following it cannot turn a 301 into a delivery.
        std::string answer = "HTTP/1.1 " + std::to_string(_status) +
                             " Answer\r\nLocation: http://127.0.0.1:9/\r\nContent-Length: 0\r\n"
                             "Connection: close\r\n\r\n";
        (void)!::write(client, answer.data(), answer.size());
    }
    int _status;
    // Counted on the server's thread and read by the test, hence atomic.
    std::atomic<std::size_t> _lines{0};
    // Declared last, so the status and the counter exist before its thread can use them and
    // outlive it on destruction.
    PelkTest::LoopbackServer _server{[this](int client) { Serve(client); }};
};

// Short waits, so that retries fit into a test of a few seconds. It sets no certificate or
// password file, which is enough for the plain HTTP servers here.
AnalyticsUploadSettings QuickTo(const std::string& endpoint) {
    AnalyticsUploadSettings s;
    s.endpoint = endpoint;
    s.poll = 2ms;
    s.backoffFirst = 5ms;
    s.backoffMax = 20ms;
    s.connectTimeout = 1000ms;
    return s;
}

TEST(AnalyticsUploaderAnswers, OnlyA2xxAnswerCountsAsDelivered) {
    for (auto [status, delivered] : {std::pair{200, true},
                                     {204, true},
                                     {301, false},
                                     {302, false},
                                     {307, false},
                                     {404, false},
                                     {500, false}}) {
        Scratch scratch;
        std::string outbox = scratch.str() + "/analytics.ndjson";
        // The temporary outbox object ends with this statement, so the uploader meets a file that
        // nobody is still writing.
        SharingOutbox(outbox)->LevelStarted("1");
        FixedAnswerServer server(status);
        AnalyticsUploader up(outbox, QuickTo(server.url()));
        EXPECT_EQ(up.Drain(5s), delivered) << status;
        // Both traces of progress must agree with the answer: after a refusal the offset stays 0
        // and no sent file appears.
        EXPECT_EQ(up.sentOffset() > 0, delivered) << status;
        EXPECT_EQ(fs::exists(AnalyticsUploader::SentFile(outbox)), delivered) << status;
    }
}

TEST(AnalyticsUploaderFiles, AnOffsetLeftByAnEarlierOutboxSkipsNothing) {
    // A crash between cutting the outbox and writing the new offset leaves the old file's offset;
    // an offset past the end is no offset of this file either.
    Scratch scratch;
    std::string outbox = scratch.str() + "/analytics.ndjson";
    {
        auto reports = SharingOutbox(outbox);
        for (int i = 0; i < 8; ++i) reports->LevelStarted("1");
    }
    struct stat st {};
    ASSERT_EQ(::stat(outbox.c_str(), &st), 0);
    auto size = static_cast<unsigned long long>(st.st_size);
    auto inode = static_cast<unsigned long long>(st.st_ino);
    // Half the size with a foreign inode, then the right inode with an offset 10 bytes past the
    // end. Believing the first would skip about half of the 8 lines, believing the second would
    // skip them all.
    for (auto [offset, ofInode] : {std::pair{size / 2, inode + 1}, {size + 10, inode}}) {
        // The stream is a temporary and closes at the end of the statement, so the record is on
        // disk before the uploader starts. Truncating removes what the previous round left.
        std::ofstream(AnalyticsUploader::SentFile(outbox), std::ios::trunc)
            << offset << " " << ofInode << "\n";
        FixedAnswerServer server(200);
        AnalyticsUploadSettings s = QuickTo(server.url());
        s.trimBytes = 1;
        AnalyticsUploader up(outbox, s);
        ASSERT_TRUE(up.Drain(5s));
        EXPECT_EQ(server.lines(), 8u) << offset << " " << ofInode;
        // Everything was delivered and the threshold is one byte, yet the file is whole: cutting
        // belongs to the start of an uploader, and this start had no valid offset to cut at. The
        // second round also needs the file, and its inode, unchanged.
        EXPECT_EQ(fs::file_size(outbox), size);
    }
}

TEST(AnalyticsUploaderFiles, CuttingALargeOutboxReadsItAPieceAtATime) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    Scratch scratch;
    std::string outbox = scratch.str() + "/analytics.ndjson";
    // The in-memory outbox only supplies one genuine line to copy; the large file is then written
    // by hand.
    auto reports = AnalyticsOutbox::InMemory();
    reports->LevelStarted("1");
    std::string line = reports->reports()[0].line + "\n";
    // One sent line, then 48 MB unsent.
    std::string block;
    while (block.size() < (1u << 20)) block += line;
    {
        std::ofstream out(outbox, std::ios::binary);
        out << line;
        for (int i = 0; i < 48; ++i) out << block;
    }
    // What must remain after the cut: everything but the first line. The blocks are whole lines of
    // at least 1 MiB, so the tail is at least 48 MiB.
    std::uintmax_t tail = fs::file_size(outbox) - line.size();
    struct stat st {};
    ASSERT_EQ(::stat(outbox.c_str(), &st), 0);
    // Offset and inode both fit the file, so the uploader accepts the record and has exactly one
    // line to cut away.
    std::ofstream(AnalyticsUploader::SentFile(outbox)) << line.size() << " " << st.st_ino << "\n";

    // The memory limit set below holds for a whole process, so a child takes it and the test
    // program keeps its own room.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for the upload thread's stack and a read buffer, not for the tail.
        long pages = 0;
        // The first field of statm is the total program size in pages, the same measure that
        // RLIMIT_AS limits.
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        rlimit limit{};
        // The present size plus 24 MiB. A tail of 48 MiB or more cannot be held in memory under
        // this limit, so the cut has to copy it in pieces.
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (24u << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        AnalyticsUploadSettings s = QuickTo("http://127.0.0.1:9/");
        s.trimBytes = 1;
        // With waits of 60 seconds the background thread has little to do while the result is
        // checked.
        s.poll = 60s;
        s.backoffFirst = 60s;
        try {
            AnalyticsUploader up(outbox, s);
            // The cut is finished when the constructor returns. The offset must be 0 again, since
            // the file now begins with the first unsent line. _exit leaves without running the
            // exit handlers and stream flushes inherited from the parent.
            _exit(up.sentOffset() == 0 && fs::file_size(outbox) == tail ? 0 : 1);
        } catch (...) {
            // A code of its own for an exception such as bad_alloc; a child killed by a signal
            // fails the WIFEXITED check in the parent.
            _exit(2);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the cut ran out of memory or failed";
    EXPECT_EQ(fs::file_size(outbox), tail);
#endif
}

// The ClickHouse server of the tests, started once for this program.
class AnalyticsStoreTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // release hands the ownership to the plain static pointer; TearDownTestSuite deletes it,
        // which stops the server and removes its folder.
        store = PelkTest::LocalStore::Start(std::string(PELK_TESTS_DIR) + "/..", why).release();
    }
    static void TearDownTestSuite() {
        delete store;
        store = nullptr;
    }
    void SetUp() override {
        if (!store) GTEST_SKIP() << "skipped: " << why;
    }
    static AnalyticsUploadSettings Quick(const std::string& endpoint) {
        AnalyticsUploadSettings s;
        s.endpoint = endpoint;
        s.caFile = store->caFile;
        s.passwordFile = store->passwordFile;
        s.poll = 2ms;
        s.backoffFirst = 5ms;
        s.backoffMax = 40ms;
        s.connectTimeout = 1000ms;
        s.requestTimeout = 5000ms;
        return s;
    }
    // FINAL makes ClickHouse merge rows with the same key while reading, so a report sent twice
    // counts once. Pass false to count the rows as they lie, repeats included.
    static long long Rows(const std::string& where, bool final = true) {
        return store->Count(std::string("SELECT count() FROM pelk.events") + (final ? " FINAL" : "") +
                            " WHERE " + where);
    }
    static inline PelkTest::LocalStore* store = nullptr;
    static inline std::string why;
};

/// Stands between the uploader and the store: first refuses connections (a port bound but not
/// listening), then takes them and hangs up, then passes requests on but loses the answers (the
/// store keeps the rows, the uploader sends them again), and at last passes everything both ways.
class FlakyProxy {
  public:
    enum class Mode { Refuse, HangUp, LoseAnswers, Pass };

    explicit FlakyProxy(int upstreamPort) : _upstream(upstreamPort) {}
    void Set(Mode mode) {
        // Set before the server begins to listen, so the first connection it takes already sees
        // the new mode.
        _mode = mode;
        if (mode != Mode::Refuse) _server.Start();
    }
    // Known while connections are still refused, because the port is already bound; a test can
    // build its URL before the first change of mode.
    int port() const { return _server.port; }

  private:
    // Returning at once is the hang-up. The upstream socket is opened here and therefore closed
    // here.
    void Serve(int client) {
        if (_mode == Mode::HangUp) return;
        int up = PelkTest::LoopbackServer::Connect(_upstream);
        if (up < 0) return;
        Pump(client, up);
        ::close(up);
    }
    // Relays both directions on one thread. It ends when either side closes, a write falls short
    // or neither side sends anything for 2 seconds.
    void Pump(int client, int up) {
        char buf[16384];
        for (;;) {
            pollfd p[2] = {{client, POLLIN, 0}, {up, POLLIN, 0}};
            if (::poll(p, 2, 2000) <= 0) return;
            // Any event counts, not only POLLIN: on a hang-up or an error the read returns 0 or
            // less and ends the relay.
            if (p[0].revents) {
                ssize_t n = ::read(client, buf, sizeof buf);
                if (n <= 0 || ::write(up, buf, static_cast<std::size_t>(n)) != n) return;
            }
            if (p[1].revents) {
                ssize_t n = ::read(up, buf, sizeof buf);
                // The store has the rows; the uploader never hears so.
                if (n <= 0 || _mode == Mode::LoseAnswers) return;
                if (::write(client, buf, static_cast<std::size_t>(n)) != n) return;
            }
        }
    }
    int _upstream;
    std::atomic<Mode> _mode{Mode::Refuse};
    // Last, so that its thread stops before the members it reads go.
    PelkTest::LoopbackServer _server{[this](int client) { Serve(client); }};
};

// The ingest URL over plain HTTP through the proxy's port (the proxy loses answers by the byte,
// which TLS would turn into lost handshakes).
std::string ProxyUrl(const std::string& ingest, int port) {
    auto colon = ingest.find(':', 8);
    auto slash = ingest.find('/', colon);
    return "http://" + ingest.substr(8, colon + 1 - 8) + std::to_string(port) + ingest.substr(slash);
}

// Tests the condition before the clock, so it is tried at least once. A condition that itself
// takes time, such as a Drain of 200 ms, can run past the limit.
template <typename Ready>
bool WaitUntil(Ready ready, std::chrono::milliseconds within) {
    auto end = std::chrono::steady_clock::now() + within;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST_F(AnalyticsStoreTest, AStoreThatRefusesHangsUpAndLosesAnswersGetsEveryReportOnceBack) {
    Scratch scratch;
    std::string outbox = scratch.str() + "/analytics.ndjson";
    auto reports = SharingOutbox(outbox);
    // 150 rounds of two reports make 300. Every third finish is a completed one, which makes the
    // 50 counted at the end.
    for (int i = 0; i < 150; ++i) {
        reports->LevelStarted(std::to_string(i % 12 + 1));
        reports->LevelFinished(i % 3 == 0, 0.0f, std::to_string(i % 12 + 1));
    }
    FlakyProxy proxy(store->httpPort);
    AnalyticsUploadSettings s = Quick(ProxyUrl(store->ingestUrl, proxy.port()));
    s.batchLines = 25;
    AnalyticsUploader up(outbox, s);
    // No mode before Pass lets a delivery succeed, so the failures add up across modes: each
    // further three belong to the mode set just before.
    ASSERT_TRUE(WaitUntil([&] { return up.failures() >= 3; }, 5s));
    proxy.Set(FlakyProxy::Mode::HangUp);
    ASSERT_TRUE(WaitUntil([&] { return up.failures() >= 6; }, 5s));
    proxy.Set(FlakyProxy::Mode::LoseAnswers);
    ASSERT_TRUE(WaitUntil([&] { return up.failures() >= 9; }, 5s));
    std::string session = "session = '" + reports->sessionId() + "'";
    // The store has rows the uploader never heard of: they go again.
    EXPECT_GT(Rows(session, false), 0);
    EXPECT_EQ(up.sentOffset(), 0u);
    proxy.Set(FlakyProxy::Mode::Pass);
    ASSERT_TRUE(WaitUntil([&] { return up.Drain(200ms); }, 20s));

    // Read with FINAL, so the batches that were stored and then sent again have merged back to one
    // row for each report.
    EXPECT_EQ(Rows(session), 300);
    EXPECT_EQ(store->Count("SELECT uniqExact(event_id) FROM pelk.events WHERE " + session), 300);
    EXPECT_EQ(Rows(session + " AND event = 'level_finished' AND completed = 1"), 50);
}

TEST_F(AnalyticsStoreTest, DeletingTheStatisticsRemovesTheInstallsRowsFromTheStore) {
    Scratch scratch;
    std::string outbox = scratch.str() + "/analytics.ndjson";
    auto reports = SharingOutbox(outbox);
    for (int i = 0; i < 5; ++i) reports->LevelStarted("1");
    // Taken before the deletion, so the later queries still name the install under which the rows
    // were stored.
    std::string install = reports->installId();
    AnalyticsUploader up(outbox, Quick(store->ingestUrl));
    ASSERT_TRUE(WaitUntil([&] { return up.Drain(200ms); }, 10s));
    ASSERT_EQ(Rows("install = '" + install + "'"), 5);

    // The outbox is replaced by the request; the running uploader sends it from its start.
    reports->DeleteStatistics();
    ASSERT_TRUE(WaitUntil([&] { return up.Drain(200ms); }, 10s));
    int status = 0;
    // Delivering the request does not end the matter: the rows are counted after the store's purge
    // command has run. The count leaves out FINAL, so unmerged repeats would show as well.
    std::string out = store->Run("purge", status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(Rows("install = '" + install + "'", false), 0);
}

TEST_F(AnalyticsStoreTest, TheGamesUserMayInsertOnlyAndOnlyToTheStoreItPinned) {
    // What the game's user can do beside inserting: nothing.
    auto asGame = [&](const std::string& sql) {
        int status = 0;
        std::string out = PelkTest::RunCommand(
            "curl -sS --cacert " + PelkTest::Quoted(store->caFile) + " -u game:\"$(cat " +
                PelkTest::Quoted(store->passwordFile) + ")\" --data-binary " + PelkTest::Quoted(sql) +
                " https://127.0.0.1:" + std::to_string(store->httpsPort) + "/ 2>&1",
            status);
        return out;
    };
    int status = 0;
    std::string asDefault = PelkTest::RunCommand(
        "curl -sS 'http://127.0.0.1:" + std::to_string(store->httpPort) + "/?query=SELECT%201' 2>&1", status);
    EXPECT_NE(asDefault.find("Unknown user default"), std::string::npos) << asDefault;

    Scratch scratch;
    // A second self-signed certificate for the same address, so a refusal comes from the
    // certificate being another one and not from a wrong host name.
    std::string other = scratch.str() + "/other.crt";
    (void)PelkTest::RunCommand(
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
            scratch.str() + "/other.key -out " + other + " >/dev/null 2>&1",
        status);
    ASSERT_TRUE(fs::exists(other));
    std::string loose = scratch.str() + "/loose.password";
    fs::copy_file(store->passwordFile, loose);
    // The same password as in the original file; only the permissions differ, and those alone must
    // keep the report from being sent.
    fs::permissions(loose, fs::perms::group_read | fs::perms::others_read, fs::perm_options::add);
    struct Case {
        std::string ca, password;
        bool stored;
    };
    // The last case is the control: it uses the store's own files and must succeed, and each case
    // before it changes just one of the two settings.
    for (const Case& c : {Case{other, store->passwordFile, false}, Case{"", store->passwordFile, false},
                          Case{store->caFile, loose, false}, Case{store->caFile, "", false},
                          Case{store->caFile, store->passwordFile, true}}) {
        std::string outbox = scratch.str() + "/analytics.ndjson";
        fs::remove(outbox);
        // The sent record goes together with the outbox, so no case starts from the offset of the
        // one before.
        fs::remove(AnalyticsUploader::SentFile(outbox));
        auto reports = SharingOutbox(outbox);
        reports->LevelStarted("1");
        AnalyticsUploadSettings s = Quick(store->ingestUrl);
        s.caFile = c.ca;
        s.passwordFile = c.password;
        AnalyticsUploader up(outbox, s);
        EXPECT_EQ(up.Drain(5s), c.stored) << c.ca << " " << c.password;
        EXPECT_EQ(Rows("install = '" + reports->installId() + "'"), c.stored ? 1 : 0)
            << c.ca << " " << c.password;
    }
    // With rows in the store, the game's user still reads none of them.
    for (const char* sql :
         {"SELECT count() FROM pelk.events", "SELECT * FROM pelk_ingest.to_events LIMIT 1",
          "SELECT name FROM system.tables", "DROP TABLE pelk_ingest.events", "DROP TABLE pelk.events",
          "ALTER TABLE pelk.events DELETE WHERE 1", "CREATE TABLE pelk_ingest.x (a UInt8) ENGINE = Memory"})
        EXPECT_NE(asGame(sql).find("Exception"), std::string::npos) << sql;
}

TEST_F(AnalyticsStoreTest, ARestartedStoreKeepsItsPortsAndItsRows) {
    Scratch scratch;
    std::string outbox = scratch.str() + "/analytics.ndjson";
    auto reports = SharingOutbox(outbox);
    for (int i = 0; i < 3; ++i) reports->LevelStarted("2");
    std::string mine = "install = '" + reports->installId() + "'";
    {
        AnalyticsUploader up(outbox, Quick(store->ingestUrl));
        ASSERT_TRUE(WaitUntil([&] { return up.Drain(200ms); }, 10s));
    }
    // A copy, because Restart reads the addresses anew into the store object.
    const std::string url = store->ingestUrl;
    for (bool kill : {false, true}) {
        // First an orderly stop, then a kill; the three rows have to survive both.
        ASSERT_TRUE(store->Restart(kill)) << kill;
        EXPECT_EQ(store->ingestUrl, url) << kill;
        EXPECT_EQ(Rows(mine), 3) << kill;
    }
    // A game that kept the old address reaches the restarted store.
    reports->LevelStarted("2");
    AnalyticsUploader up(outbox, Quick(url));
    ASSERT_TRUE(WaitUntil([&] { return up.Drain(200ms); }, 10s));
    EXPECT_EQ(Rows(mine), 4);
}

TEST_F(AnalyticsStoreTest, AGameKilledDuringUploadsLosesNothingAndStoresNothingTwice) {
    Scratch scratch;
    std::string outbox = scratch.str() + "/analytics.ndjson";
    // A mark of this run in every report, to count them in the shared store.
    std::string mark = "kill-" + fs::path(scratch.str()).filename().string();
    AnalyticsUploadSettings s = Quick(store->ingestUrl);
    // Six reports a round in batches of three make several requests, so the kill can fall between
    // or within them.
    s.batchLines = 3;
    s.poll = 1ms;
    // Small enough to cut the outbox on many restarts, while some of it is still unsent.
    s.trimBytes = 2048;

    std::mt19937 random(21);
    std::size_t written = 0;
    int cuts = 0;
    std::string sentFile = AnalyticsUploader::SentFile(outbox);
    for (int round = 0; round < 50; ++round) {
        // The game plays a little (each run its own session), then is started again and killed
        // while it uploads.
        {
            // The outbox object is gone before the fork, so the child uploads from a file without
            // a writer.
            auto reports = SharingOutbox(outbox);
            for (int i = 0; i < 6; ++i) reports->LevelStarted(mark);
            written += 6;
        }
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            {
                // Built after the fork, because a fork carries over only the calling thread and
                // the uploader needs its own. The loop around pause keeps the child alive until
                // the kill.
                AnalyticsUploader up(outbox, s);
                for (;;) ::pause();
            }
            _exit(0);
        }
        // Killed once the child's first acknowledgement is written, at a random moment of the
        // requests that follow it.
        std::string before = ReadAll(sentFile);
        (void)WaitUntil([&] { return ReadAll(sentFile) != before; }, 2s);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<>(0, 3000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that left by itself would mean that this round tested no kill.
        ASSERT_TRUE(WIFSIGNALED(status));
        std::string now = ReadAll(outbox);
        // Counts the rounds that find the file shorter than all that was written. Once cut, the
        // file stays behind that total, so later rounds count too.
        if (static_cast<std::size_t>(std::count(now.begin(), now.end(), '\n')) < written) ++cuts;
    }
    // The last start runs until the outbox is drained.
    {
        AnalyticsUploader up(outbox, s);
        ASSERT_TRUE(WaitUntil([&] { return up.Drain(200ms); }, 20s));
    }
    EXPECT_GT(cuts, 10) << "the outbox should have been cut on many restarts";
    std::string mine = "level = '" + mark + "'";
    // 50 rounds of 6 reports make 300. The row count shows that none is missing, the count of
    // distinct ids that no two reports share one.
    EXPECT_EQ(Rows(mine), static_cast<long long>(written));
    EXPECT_EQ(store->Count("SELECT uniqExact(event_id) FROM pelk.events WHERE " + mine),
              static_cast<long long>(written));
}

}  // namespace
