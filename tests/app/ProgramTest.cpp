// The pelk-launch program as a user runs it: its exit codes, --version, --help, and the checks of
// its command line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/GameOnCopiedAssets.h"

// POSIX leaves this declaration to the program; Launch copies the environment from it.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A code of -1 means the program could not be started; no exit status or signal gives that value.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

using AppTesting::Slurp;

/// A scratch folder per test, removed at its end.
class ProgramTest : public ::testing::Test {
  protected:
    /// Runs the program with `args` and `extraEnv` ("NAME=value") on top of this environment,
    /// with PELK_ASSETS removed unless given, and XDG_DATA_HOME in the scratch folder unless given
    /// (so no run reads or writes the saved progress in the user's home, which other runs share).
    Outcome Launch(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> argStore{PELK_LAUNCH};
        argStore.insert(argStore.end(), args.begin(), args.end());
        auto named = [](const std::string& e, const char* name) { return e.rfind(name, 0) == 0; };
        // A variable given in `extraEnv` replaces this environment's.
        auto given = [&](const char* e) {
            return std::any_of(extraEnv.begin(), extraEnv.end(), [&](const std::string& x) {
                return named(e, x.substr(0, x.find('=') + 1).c_str());
            });
        };
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e)
            if (!named(*e, "PELK_ASSETS=") && !named(*e, "XDG_DATA_HOME=") && !given(*e))
                envStore.emplace_back(*e);
        envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
        if (std::none_of(extraEnv.begin(), extraEnv.end(),
                         [&](const auto& e) { return named(e, "XDG_DATA_HOME="); }))
            envStore.push_back("XDG_DATA_HOME=" + (dir / "user-data").string());
        std::vector<char*> argv, envp;
        for (auto& a : argStore) argv.push_back(a.data());
        for (auto& e : envStore) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);

        fs::path out = dir / "stdout", err = dir / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Outcome r;
        int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return r;
        int status = 0;
        waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

    // Must stay above dir, which is initialized from it: members are set up in the order they are
    // declared.
    Pelk::Testing::ScratchDir scratch{"pelk-program"};
    fs::path dir = scratch.path();
};

}  // namespace

TEST_F(ProgramTest, RefusesNonsenseWithAUsageError) {
    std::ofstream(dir / "input.txt") << "0.1 down 270 400\n0.2 up 270 400\n";
    fs::create_directories(dir / "folder");
    // A sparse file just over the limit: its size is checked before anything is read.
    {
        std::ofstream big(dir / "big.txt");
        big.seekp((16 << 20) + 1);
        big.put('\n');
    }
    const std::string input = (dir / "input.txt").string();
    const std::string recording = (dir / "run.rec").string();
    std::ofstream(recording) << "# made by hand\npelk-recording 1\nframes 60 0.016666668\n";
    const std::vector<std::string> noDisplay = {"DISPLAY=", "WAYLAND_DISPLAY="};
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "0"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seconds", "1e400"}, "--seconds"},
        {{"--at", "nan"}, "--at"},
        {{"--at", "-2"}, "--at"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--seed", "12abc"}, "--seed"},
        {{"--input", (dir / "folder").string()}, "not a regular file"},
        {{"--input", "/dev/zero"}, "not a regular file"},
        {{"--input", (dir / "missing.txt").string()}, "no file"},
        {{"--input", (dir / "big.txt").string()}, "larger than 16 MB"},
        {{"--autoplay", "--input", input}, "--autoplay and --input"},
        {{"--width", "10"}, "--width"},
        {{"--analytics-url", "ftp://store.example/"}, "--analytics-url"},
        {{"--analytics-url", "store.example"}, "--analytics-url"},
        {{"--simulated-player", "12", "--autoplay"}, "--simulated-player"},
        {{"--real-time", "--headless"}, "--real-time goes with --replay"},
        {{"--analytics-url", "http://"}, "--analytics-url"},
        {{"--analytics-url", "https://:8080/reports"}, "--analytics-url"},
        {{"--at", "2", "--headless"}, "--at goes with --screenshot"},
        {{"--screenshot", "", "--headless"}, "--screenshot: expected a file name"},
        {{"--input", recording}, recording + " is a recording: use --replay"},
        {{"--partial", "--headless"}, "--partial goes with --replay"},
        {{"--edit", "--headless"}, "--edit opens the level editor in a window: this run has none"},
        // Headless, the display's pace would be a core spinning through empty frames.
        {{"--replay", recording, "--real-time", "--headless"},
         "--real-time plays at a display's pace, in a window"},
        {{"--replay", recording, "--real-time"}, "--real-time plays at a display's pace, in a window"},
        // Without a display the editor would never show: said at once instead of a minute's play.
        {{"--edit"}, "--edit opens the level editor in a window: this run has none"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        Outcome r = Launch(c.args, noDisplay);
        EXPECT_EQ(r.code, 64) << shown << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << r.err;
        EXPECT_TRUE(r.out.empty()) << shown;
    }

    // The largest seed and a file within the limit are taken.
    Outcome ok = Launch({"--headless", "--seconds", "0.1", "--seed", "4294967295", "--input", input,
                         "--data-dir", (dir / "data").string()});
    EXPECT_EQ(ok.code, 0) << ok.err;
}

TEST_F(ProgramTest, VersionNamesTheCommitAndTheAssetsInUse) {
    Outcome r = Launch({"--version"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string version, commit, assets;
    std::getline(lines, version);
    std::getline(lines, commit);
    std::getline(lines, assets);
    EXPECT_EQ(version, std::string("pelk-launch ") + PELK_VERSION);
    EXPECT_EQ(commit.rfind("commit ", 0), 0u) << commit;
    // Only the prefix and the presence of something after it are checked, because the rest differs
    // from one commit to the next.
    EXPECT_GT(commit.size(), std::string("commit ").size());
    // Run from the build tree, with nothing installed beside it: the checkout's assets.
    EXPECT_EQ(assets, "assets " + fs::path(PELK_SOURCE_ASSETS).lexically_normal().string() + " (build tree)");

    // An explicit folder wins over the environment, and the environment over the build tree.
    fs::create_directories(dir / "mine" / "scenes");
    // A folder holding nothing but an empty scenes folder is enough for --version to report it as
    // the assets in use.
    fs::create_directories(dir / "env" / "scenes");
    Outcome fromEnv = Launch({"--version"}, {"PELK_ASSETS=" + (dir / "env").string()});
    EXPECT_NE(fromEnv.out.find("assets " + (dir / "env").string() + " (PELK_ASSETS)"), std::string::npos)
        << fromEnv.out;
    // Both sources are given at once, so the answer shows which of them wins.
    Outcome fromOption =
        Launch({"--version", "--assets", (dir / "mine").string()}, {"PELK_ASSETS=" + (dir / "env").string()});
    EXPECT_NE(fromOption.out.find("assets " + (dir / "mine").string() + " (--assets)"), std::string::npos)
        << fromOption.out;
}

TEST_F(ProgramTest, ExitCodes) {
    fs::create_directories(dir / "empty");
    // With a scenes folder the run gets as far as reading project.json, whereas the folder without
    // one is refused as having no game assets.
    fs::create_directories(dir / "broken" / "scenes");
    // The array and the object are never closed, so parsing must fail.
    std::ofstream(dir / "broken" / "project.json") << "{\"layers\": [";
    const std::string data = (dir / "data").string();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int code;
        std::string says;
    };
    // Code 0 is a completed run, 2 is missing or unreadable content, and 1 is a run that could not
    // deliver what was asked: the last row wants something at 0.8 s from a run of 0.5 s.
    const std::vector<Case> cases = {
        {{"--help"}, {}, 0, ""},
        {{"--headless", "--seconds", "0.5", "--data-dir", data}, {}, 0, ""},
        // No content where the assets should be, given either way, and broken content.
        {{"--headless", "--assets", (dir / "empty").string()}, {}, 2, "no game assets"},
        {{"--headless", "--seconds", "0.5"}, {"PELK_ASSETS=" + (dir / "nowhere").string()}, 2, "PELK_ASSETS"},
        {{"--headless", "--seconds", "0.5", "--assets", (dir / "broken").string()}, {}, 2, "project.json"},
        // A run that cannot do what it was asked.
        {{"--headless", "--seconds", "0.5", "--data-dir", data, "--screenshot", "shot.png", "--at", "0.8"},
         {},
         1,
         "screenshot"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        Outcome r = Launch(c.args, c.env);
        EXPECT_EQ(r.code, c.code) << shown << r.err;
        // An empty text is found at position 0 of any string, so rows with an empty says check the
        // code alone.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << shown << r.err;
    }
}

TEST_F(ProgramTest, HelpIsGroupedAndListsTheExitCodes) {
    Outcome r = Launch({"--help"});
    ASSERT_EQ(r.code, 0);
    // A sample of headings and options; the wording around them can change freely.
    for (const char* part : {"Play:", "Output:", "Setup:", "Information:", "--version", "--autoplay",
                             "Exit codes:", "64  usage error"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    EXPECT_EQ(r.out.find("--man-page"), std::string::npos) << "the build's own option stays hidden";
}

TEST_F(ProgramTest, AHeadlessRunOpensNoDeviceLibraries) {
    // The dynamic loader lists every library it maps, at start and when one is opened later.
    Outcome r = Launch({"--headless", "--autoplay", "--level", "1"}, {"LD_DEBUG=files"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The level is played to its end, so a library opened late in the run would be on the list
    // too.
    EXPECT_EQ(r.out.rfind("level=1 result=success", 0), 0u) << r.out;
    // The loader writes its list to stderr. A library that is expected there proves that the list
    // exists; without this check, an empty list would pass the loop below.
    ASSERT_NE(r.err.find("libsqlite3"), std::string::npos) << "no list from the loader";
    // Names without a version suffix, so whichever version gets loaded is found.
    for (const char* library : {"libSDL2", "libcurl"})
        EXPECT_EQ(r.err.find(library), std::string::npos) << library << " was loaded";
}

TEST_F(ProgramTest, AChosenLevelPlaysOnAScratchStore) {
    // The user data folder of this run: nothing may be written there.
    const std::string home = "XDG_DATA_HOME=" + (dir / "home").string();
    Outcome r = Launch({"--headless", "--autoplay", "--level", "7"}, {home});
    EXPECT_EQ(r.code, 0) << r.err;
    // The result is left open: this test is about where progress goes, not about winning level 7.
    EXPECT_EQ(r.out.rfind("level=7 result=", 0), 0u) << r.out;
    // Even an empty folder of that name would fail here, so the run may not so much as create it.
    EXPECT_FALSE(fs::exists(dir / "home" / "pelk-launch")) << "the saved progress was touched";

    // With a data folder the level is played there, and the store keeps it (a win counts once its
    // next-level control is pressed).
    const std::string data = (dir / "data").string();
    Outcome chosen = Launch({"--headless", "--autoplay", "--level", "2", "--data-dir", data}, {home});
    EXPECT_EQ(chosen.out.rfind("level=2 result=success", 0), 0u) << chosen.out;
    // Without --level the run goes on from the store in the data folder. It is still at level 2,
    // because the run before it ended without the next-level control being pressed.
    Outcome after = Launch({"--headless", "--autoplay", "--data-dir", data}, {home});
    // The space after the number keeps a level such as 20 from matching.
    EXPECT_EQ(after.out.rfind("level=2 ", 0), 0u) << after.out;
}

TEST_F(ProgramTest, ARowOfLevelsGivesALineEach) {
    Outcome r =
        Launch({"--headless", "--autoplay", "--levels", "1-3"}, {"XDG_DATA_HOME=" + (dir / "home").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string l; std::getline(lines, l);) got.push_back(l);
    // A plain count first, so that the indexing below stays within the vector.
    ASSERT_EQ(got.size(), 3u) << r.out;
    // A plain hold wins the first two levels and misses the third, which needs aim.
    EXPECT_EQ(got[0].rfind("level=1 result=success score=18 ", 0), 0u) << got[0];
    EXPECT_EQ(got[1].rfind("level=2 result=success ", 0), 0u) << got[1];
    EXPECT_EQ(got[2].rfind("level=3 result=fail ", 0), 0u) << got[2];

    // Levels count from one and a range must rise. --levels needs --autoplay and excludes --level.
    for (const auto& bad :
         std::vector<std::vector<std::string>>{{"--autoplay", "--levels", "3-1"},
                                               {"--autoplay", "--levels", "0-2"},
                                               {"--levels", "1-2"},
                                               {"--autoplay", "--levels", "1-2", "--level", "1"},
                                               {"--level", "0"}})
        EXPECT_EQ(Launch(bad).code, 64) << bad[1];
}

TEST_F(ProgramTest, AReplayOnOtherContentWarns) {
    const std::string rec = (dir / "run.rec").string();
    Outcome made = Launch({"--headless", "--autoplay", "--level", "1", "--record", rec});
    ASSERT_EQ(made.code, 0) << made.err;
    Outcome same = Launch({"--headless", "--replay", rec});
    EXPECT_EQ(same.err.find("other content"), std::string::npos) << same.err;
    // The text from " wall=" on is cut off, since elapsed time differs between runs; all before it
    // must repeat exactly. If the mark were absent, find would give npos and substr would keep the
    // whole text.
    EXPECT_EQ(same.out.substr(0, same.out.find(" wall=")), made.out.substr(0, made.out.find(" wall=")));

    std::string text = Slurp(rec);
    auto at = text.find("content ");
    ASSERT_NE(at, std::string::npos);
    // "content " is 8 characters long, so at + 8 is where its value starts. Sixteen characters
    // replace sixteen, which leaves the length and the rest of the recording as they were.
    text.replace(at + 8, 16, "0123456789abcdef");
    std::ofstream(rec, std::ios::binary) << text;
    Outcome other = Launch({"--headless", "--replay", rec});
    // Other content is a warning, not a failure: the replay still runs and exits with 0.
    EXPECT_EQ(other.code, 0);
    EXPECT_NE(other.err.find("recorded on other content"), std::string::npos) << other.err;
}

TEST_F(ProgramTest, ACutOrCopiedRecordingSaysWhatItIs) {
    const std::string rec = (dir / "run.rec").string();
    Outcome made = Launch({"--headless", "--autoplay", "--level", "1", "--record", rec});
    ASSERT_EQ(made.code, 0) << made.err;
    const std::string text = Slurp(rec);
    const auto result = text.find("result ");
    ASSERT_NE(result, std::string::npos) << text;

    // Cut before its ending: a failed replay unless a partial one is asked for.
    std::ofstream(dir / "cut.rec", std::ios::binary) << text.substr(0, result);
    Outcome cut = Launch({"--headless", "--replay", (dir / "cut.rec").string()});
    EXPECT_EQ(cut.code, 1) << cut.err;
    EXPECT_NE(cut.err.find("cut.rec is incomplete"), std::string::npos) << cut.err;
    Outcome partial = Launch({"--headless", "--replay", (dir / "cut.rec").string(), "--partial"});
    EXPECT_EQ(partial.code, 0) << partial.err;
    EXPECT_EQ(partial.err.find("incomplete"), std::string::npos) << partial.err;

    // Empty, it is refused.
    std::ofstream(dir / "empty.rec");
    Outcome empty = Launch({"--headless", "--replay", (dir / "empty.rec").string()});
    EXPECT_EQ(empty.code, 1);
    EXPECT_NE(empty.err.find("empty"), std::string::npos) << empty.err;

    // A copy with CRLF line endings is the same run.
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::ofstream(dir / "crlf.rec", std::ios::binary) << crlf;
    Outcome copied = Launch({"--headless", "--replay", (dir / "crlf.rec").string()});
    EXPECT_EQ(copied.code, 0) << copied.err;
    EXPECT_EQ(copied.err.find("warning"), std::string::npos) << copied.err;
    EXPECT_EQ(copied.out.substr(0, copied.out.find(" wall=")), made.out.substr(0, made.out.find(" wall=")));

    // A recording that cannot be written leaves the old file whole (here its scratch file cannot be
    // made, as on a full disk).
    fs::create_directories(rec + ".partial");
    Outcome again = Launch({"--headless", "--autoplay", "--level", "2", "--record", rec});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("cannot write the recording"), std::string::npos) << again.err;
    EXPECT_EQ(Slurp(rec), text);
}

TEST_F(ProgramTest, TheGamesDiagnosticLinesShowOnlyWhenAskedFor) {
    const std::vector<std::string> play = {"--headless", "--autoplay", "--level", "1"};
    Outcome plain = Launch(play);
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.err.find("Eklendi"), std::string::npos) << plain.err;
    std::vector<std::string> verbose = play;
    verbose.push_back("--verbose");
    for (const auto& [args, env] : std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
             {verbose, {}}, {play, {"PELK_VERBOSE=1"}}}) {
        Outcome shown = Launch(args, env);
        EXPECT_EQ(shown.code, 0) << shown.err;
        EXPECT_NE(shown.err.find("Eklendi"), std::string::npos) << shown.err;
    }
}
