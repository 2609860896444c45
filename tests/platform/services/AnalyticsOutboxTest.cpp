/*
 * Drives the analytics outbox through its public calls and then reads back what reached the disk
 * as JSON, one report a line. The file tests share a fixture that gives each of them its own
 * scratch directory and collects whatever the outbox logs. Several tests destroy one outbox and
 * open another on the same path, because sessions, numbering, the install id and the closing
 * report only show across that boundary. Consent steers what gets written: reports wait until it
 * is granted, and a refusal drops them. The last test uses the in-memory variant, which keeps its
 * reports as objects.
 */
#include "platform/services/AnalyticsOutbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace Pelk {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class AnalyticsFile : public ::testing::Test {
  protected:
    // Consent is granted here, so a test about the time before the answer has to call ToFile
    // itself. The log callback captures the fixture, so the outbox must not outlive the test.
    std::unique_ptr<AnalyticsOutbox> Outbox() {
        auto outbox =
            AnalyticsOutbox::ToFile(path, [this](std::string_view line) { logLines.emplace_back(line); });
        outbox->SetConsent(AnalyticsConsent::Granted);
        return outbox;
    }
    // Every line of the outbox, each parsed as JSON (a line that does not parse fails the test).
    std::vector<json> Lines() {
        // Opens the file afresh on each call, so it sees what is on disk at that moment. A file
        // that does not exist gives an empty list.
        std::vector<json> out;
        std::ifstream f(path);
        for (std::string line; std::getline(f, line);) {
            EXPECT_NO_THROW(out.push_back(json::parse(line))) << line;
        }
        return out;
    }

    // Must stay declared ahead of dir and path: members are initialised in declaration order, and
    // both are built from it.
    Testing::ScratchDir scratch{"pelk-analytics"};
    std::string dir = scratch.str();
    std::string path = scratch / AnalyticsOutbox::kFileName;
    std::vector<std::string> logLines;
};

TEST_F(AnalyticsFile, ReportsAreOneJsonObjectALineWithTheirFields) {
    {
        // The inner scope destroys this outbox before the second one opens the same file, which
        // gives 4 + 1 = 5 lines. SessionStarted is not called, and no session_end line is expected
        // either.
        auto outbox = Outbox();
        outbox->LevelStarted("1");
        outbox->LevelFinished(true, 0.0f, "1");
        outbox->LevelFinished(false, 12.5f, "2",
                              {{"coins", std::int64_t{3}}, {"mode", std::string("x")}, {"tutorial", true}});
        // Odd text stays inside its line.
        outbox->LevelStarted("3\"\n\xff");
        // An outbox that writes to a file does not collect its reports in memory, even after four
        // calls.
        EXPECT_TRUE(outbox->reports().empty());
    }
    auto second = Outbox();
    second->LevelStarted("4");

    std::vector<json> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["event"], "level_started");
    EXPECT_EQ(lines[0]["level"], "1");
    EXPECT_FALSE(lines[0].contains("score"));
    EXPECT_EQ(lines[1]["event"], "level_finished");
    EXPECT_EQ(lines[1]["completed"], true);
    EXPECT_EQ(lines[1]["score"], 0.0);
    EXPECT_EQ(lines[1]["properties"], json::object());
    EXPECT_EQ(lines[2]["completed"], false);
    EXPECT_EQ(lines[2]["score"], 12.5);
    EXPECT_EQ(lines[2]["level"], "2");
    EXPECT_EQ(lines[2]["properties"], json({{"coins", 3}, {"mode", "x"}, {"tutorial", true}}));
    // Compares just the first three characters, the digit, the quote and the newline. How the byte
    // 0xff, which is not valid UTF-8, comes out is left open; the line only has to parse.
    EXPECT_EQ(lines[3]["level"].get<std::string>().substr(0, 3), "3\"\n");

    const std::regex timestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i]["timestamp"].get<std::string>(), timestamp)) << lines[i];
        EXPECT_EQ(lines[i]["session"].get<std::string>().size(), 32u);
    }
    // One session per outbox, reports numbered within it.
    EXPECT_EQ(lines[0]["session"], lines[3]["session"]);
    EXPECT_NE(lines[0]["session"], lines[4]["session"]);
    // The third report of the first outbox has number 3; the fifth line is the second outbox's
    // first report, so counting restarts at 1.
    EXPECT_EQ(lines[2]["seq"], 3);
    EXPECT_EQ(lines[4]["seq"], 1);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AnalyticsFile, FailedWritesAreReportedOnceAndSentLater) {
    // A file where the outbox's directory should be: nothing can be written.
    path = dir + "/blocked/" + AnalyticsOutbox::kFileName;
    // The temporary stream closes at the end of the statement, so a regular file is in place
    // before the outbox tries to write below that name.
    std::ofstream(dir + "/blocked") << "in the way";
    auto outbox = Outbox();
    outbox->LevelStarted("1");
    outbox->LevelFinished(true, 0.0f, "1");
    // Two reports failed but one message was logged.
    EXPECT_EQ(logLines.size(), 1u);

    fs::remove(dir + "/blocked");
    // This call writes the two waiting reports ahead of its own, so the order of the calls is
    // kept. The directory is gone too at this point, and the outbox has to create it.
    outbox->LevelStarted("2");
    std::vector<json> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["level"], "1");
    EXPECT_EQ(lines[1]["event"], "level_finished");
    EXPECT_EQ(lines[2]["level"], "2");
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(AnalyticsFile, AReportAfterATornLineStartsALineOfItsOwn) {
    // The temporary outbox is destroyed at the end of the statement, so it is finished with the
    // file before the torn text is appended.
    Outbox()->LevelStarted("1");
    // The process died in the middle of its next report.
    std::ofstream(path, std::ios::app) << R"({"event":"level_finished","lev)";
    Outbox()->LevelStarted("2");

    // Read raw, since Lines() would fail the test on the torn line.
    std::ifstream f(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);) lines.push_back(line);
    // The torn text has no newline, so without one written first the new report would join it and
    // leave two lines, the second unreadable.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], R"({"event":"level_finished","lev)");
    EXPECT_EQ(json::parse(lines[2])["level"], "2");
}

TEST_F(AnalyticsFile, NothingIsWrittenBeforeAYesAndANoDropsWhatWaited) {
    auto outbox = AnalyticsOutbox::ToFile(path);
    EXPECT_EQ(outbox->consent(), AnalyticsConsent::NotAsked);
    outbox->SessionStarted();
    outbox->LevelStarted("1");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(scratch / AnalyticsOutbox::kInstallFileName));
    // A yes writes what waited for the answer.
    outbox->SetConsent(AnalyticsConsent::Granted);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1]["level"], "1");

    // A no removes what was not sent and writes nothing more.
    outbox->SetConsent(AnalyticsConsent::Refused);
    outbox->LevelStarted("2");
    outbox->Event("coins_earned", {{"coins", std::int64_t{5}}});
    outbox->SessionEnded();
    // The two reports written after the yes are gone as well: refusing removes the file itself.
    EXPECT_FALSE(fs::exists(path));

    auto later = AnalyticsOutbox::ToFile(path);
    later->LevelStarted("3");
    later->SetConsent(AnalyticsConsent::Refused);
    // Destroys the outbox before the check, so a write on destruction would be noticed too.
    later.reset();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(AnalyticsFile, DeletingTheStatisticsLeavesOneRequestForTheInstallAndANewIdAfter) {
    std::string install;
    {
        auto outbox = Outbox();
        outbox->LevelStarted("1");
        install = outbox->installId();
        outbox->DeleteStatistics();
        EXPECT_EQ(outbox->consent(), AnalyticsConsent::Refused);
        outbox->LevelStarted("2");
    }
    std::vector<json> lines = Lines();
    // The level report made before the deletion is gone and the one made after it was dropped,
    // which leaves the request, carrying the old install id.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], AnalyticsOutbox::kDeleteEvent);
    EXPECT_EQ(lines[0]["install"], install);
    EXPECT_FALSE(fs::exists(scratch / AnalyticsOutbox::kInstallFileName));
    // A later yes is another install.
    auto again = Outbox();
    again->LevelStarted("1");
    EXPECT_NE(again->installId(), install);
}

TEST_F(AnalyticsFile, EveryReportCarriesTheWholeEnvelope) {
    std::string install;
    // Two runs on one path stand for two launches: the install id must carry over while the
    // session changes.
    for (int run = 0; run < 2; ++run) {
        auto outbox = Outbox();
        outbox->SetEnvelope({"1.2.3", "abc1234", "de-DE", 540, 960});
        outbox->SessionStarted();
        outbox->LevelStarted("1");
        // Noted before LevelFinished so that this report picks it up: its score stays 0.0 while
        // real_score is 45.
        outbox->NoteLevelOutcome(45, "completed");
        outbox->LevelFinished(true, 0.0f, "1");
        outbox->Event("prize_claimed", {{"prize", std::int64_t{0}}, {"coins", std::int64_t{50}}});
        outbox->Event("coins_earned", {{"coins", std::int64_t{45}}, {"level", std::string("1")}});
        if (run == 0) install = outbox->installId();
    }
    std::vector<json> lines = Lines();
    // Five calls a run plus a session_end written when the outbox is destroyed make 6, and two
    // runs make 12.
    ASSERT_EQ(lines.size(), 12u);
    const std::regex timestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    std::vector<std::string> events;
    for (const json& j : lines) {
        events.push_back(j["event"]);
        EXPECT_EQ(j["install"], install) << j;
        EXPECT_EQ(j["session"].get<std::string>().size(), 32u) << j;
        EXPECT_TRUE(std::regex_match(j["timestamp"].get<std::string>(), timestamp)) << j;
        EXPECT_EQ(j["app_version"], "1.2.3") << j;
        EXPECT_EQ(j["app_commit"], "abc1234") << j;
        EXPECT_FALSE(j["os"].get<std::string>().empty()) << j;
        EXPECT_FALSE(j["arch"].get<std::string>().empty()) << j;
        EXPECT_TRUE(j["build"] == "release" || j["build"] == "debug") << j;
        EXPECT_EQ(j["locale"], "de-DE") << j;
        EXPECT_EQ(j["screen_width"], 540) << j;
        EXPECT_EQ(j["screen_height"], 960) << j;
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{"session_start", "level_started", "level_finished", "prize_claimed",
                                        "coins_earned", "session_end", "session_start", "level_started",
                                        "level_finished", "prize_claimed", "coins_earned", "session_end"}));
    // The level reports keep their own fields; the outcome rides in the envelope.
    EXPECT_EQ(lines[2]["score"], 0.0);
    EXPECT_EQ(lines[2]["real_score"], 45);
    EXPECT_EQ(lines[2]["outcome"], "completed");
    // A level start has no properties key at all, whereas a finish without properties carries an
    // empty object.
    EXPECT_FALSE(lines[1].contains("properties"));
    EXPECT_GE(lines[5]["properties"]["seconds"].get<double>(), 0.0);
    EXPECT_EQ(lines[0]["session"], lines[5]["session"]);
    EXPECT_NE(lines[0]["session"], lines[6]["session"]);
}

// No consent is set here, yet both reports are captured. Each is kept as typed fields and as the
// JSON line, and the two forms must agree.
TEST(AnalyticsOutbox, InMemoryOutboxCapturesTheReports) {
    auto outbox = AnalyticsOutbox::InMemory();
    outbox->LevelStarted("8");
    outbox->LevelFinished(true, 0.0f, "4", {{"k", 1.5}});
    ASSERT_EQ(outbox->reports().size(), 2u);
    const AnalyticsReport& finished = outbox->reports()[1];
    EXPECT_EQ(finished.event, "level_finished");
    EXPECT_TRUE(finished.completed);
    EXPECT_EQ(finished.level, "4");
    EXPECT_EQ(std::get<double>(finished.properties.at("k")), 1.5);
    EXPECT_EQ(json::parse(finished.line)["properties"]["k"], 1.5);
    EXPECT_EQ(json::parse(outbox->reports()[0].line)["level"], "8");
}

}  // namespace
}  // namespace Pelk
