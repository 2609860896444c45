// The program's reports reach the studio's store when it is given one with --analytics-url.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "tests/platform/services/LocalStore.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Two runs of the launcher share one data directory; the events file they leave there is then the
// yardstick for the rows the store received.
TEST(AnalyticsUpload, AHeadlessRunsReportsArriveOnceEachAndAreNotSentAgainByTheNextRun) {
    std::string why;
    auto store = PelkTest::LocalStore::Start(fs::path(PELK_SOURCE_ASSETS).parent_path().string(), why);
    if (!store) GTEST_SKIP() << "skipped: " << why;
    Pelk::Testing::ScratchDir scratch("pelk-run");
    const std::string dir = scratch.str();

    auto play = [&](const std::string& levels) {
        int status = 0;
        (void)PelkTest::RunCommand(std::string(PELK_LAUNCH) +
                                       " --headless --analytics-consent yes --autoplay --levels " + levels +
                                       " --data-dir " + dir + " --analytics-url " +
                                       PelkTest::Quoted(store->ingestUrl) + " --analytics-ca " +
                                       PelkTest::Quoted(store->caFile) + " --analytics-password-file " +
                                       PelkTest::Quoted(store->passwordFile) + " >/dev/null 2>&1",
                                   status);
        return status;
    };
    // The order matters: the second run finds the first run's reports already in the directory,
    // which is where a repeated upload would come from.
    ASSERT_EQ(play("1-3"), 0);
    ASSERT_EQ(play("4-5"), 0);

    std::ifstream in(dir + "/analytics.ndjson");
    std::set<std::string> sessions;
    long long lines = 0;
    // The count goes up once per line read, after its session is noted; a line that is not JSON
    // throws and fails the test.
    for (std::string line; std::getline(in, line); ++lines)
        sessions.insert(nlohmann::json::parse(line)["session"].get<std::string>());
    ASSERT_EQ(sessions.size(), 2u);
    ASSERT_GE(lines, 8);
    std::string list;
    // Sessions a and b give 'a', 'b', so rows from any other session in the store stay out of the
    // counts.
    for (const auto& s : sessions) list += (list.empty() ? "'" : ", '") + s + "'";
    std::string where = " FROM pelk.events WHERE session IN (" + list + ")";
    // Once each: no row twice, even before the store merges its parts.
    EXPECT_EQ(store->Count("SELECT count()" + where), lines);
    // Both counts are needed. With 10 lines in the file, one row sent twice gives 11 rows but 10
    // ids, while one row lost and another doubled gives 10 rows but 9 ids.
    EXPECT_EQ(store->Count("SELECT uniqExact(event_id)" + where), lines);
    // Over both runs exactly two starts have no finish: 7 starts go with 5 finishes.
    EXPECT_EQ(store->Count("SELECT count()" + where + " AND event = 'level_started'"),
              store->Count("SELECT count()" + where + " AND event = 'level_finished'") + 2);
}

}  // namespace

namespace {

// The made-up players of tools/analytics simulate: each plays on until it wins the last level or
// gives up, sending both reports of every try, and never stalls until the time limit.
TEST(SimulatedPlayer, PlaysEachTryToItsEndAndLeavesWhenWonOrOutOfPatience) {
    for (int seed : {1, 3}) {
        // A new directory for each seed, so the events file holds that one player's reports.
        Pelk::Testing::ScratchDir scratch("pelk-player");
        const std::string dir = scratch.str();
        int status = 0;
        std::string out = PelkTest::RunCommand(
            std::string(PELK_LAUNCH) +
                " --headless --analytics-consent yes --simulated-player 4 --seconds 600 --seed " +
                std::to_string(seed) + " --data-dir " + dir + " 2>/dev/null",
            status);
        ASSERT_EQ(status, 0) << seed;
        // Ended by the player, long before the 600 s limit (36000 frames).
        auto frames = out.find("frames=");
        ASSERT_NE(frames, std::string::npos) << out;
        // The 7 skips the length of "frames="; stol then stops at the first character that is not
        // a digit.
        EXPECT_LT(std::stol(out.substr(frames + 7)), 36000) << seed << ": " << out;

        std::ifstream in(dir + "/analytics.ndjson");
        int started = 0, finished = 0, lastWon = 0;
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["event"] == "level_started") ++started;
            // Starts are counted before this line, since it drops everything but finishes.
            if (j["event"] != "level_finished") continue;
            ++finished;
            // Each win overwrites the one before, so the last in file order remains, or 0 for a
            // player who never won, which passes the bound below.
            if (j["completed"].get<bool>()) lastWon = std::stoi(j["level"].get<std::string>());
        }
        EXPECT_GE(started, 1) << seed;
        EXPECT_EQ(started, finished) << seed;
        EXPECT_LE(lastWon, 4) << seed;
    }
}

}  // namespace
