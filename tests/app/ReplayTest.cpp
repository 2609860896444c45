// A recorded run played back gives the run that made it, every time; the older input files still play.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AssetsFolder.h"
#include "app/Session.h"
#include "platform/input/Recording.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Cuts the line at " wall=", dropping that field and whatever follows it, because wall time
// differs between runs and would break an exact comparison. A line without the field comes back
// whole, since a failed find gives npos and substr then takes everything.
std::string WithoutWall(const std::string& line) {
    return line.substr(0, line.find(" wall="));
}

// Runs sessions inside the test process through PlayGame, not by launching the program, so a test
// can compare whole summary lines and read the files a session leaves in `dir`.
class ReplayTest : public ::testing::Test {
  protected:
    ReplayTest() { assets = FindAssetsFolder(PELK_SOURCE_ASSETS); }

    /// Plays a session headless; its summary lines without their wall times.
    std::vector<std::string> Play(Options o) {
        // `o` is a copy, so the caller's options stay as they were and can be played again.
        o.headless = true;
        std::vector<std::string> lines;
        // The check is not fatal: a session that fails is reported here, and the lines it did give
        // are still returned.
        EXPECT_EQ(PlayGame(o, assets, [&](const std::string& l) { lines.push_back(WithoutWall(l)); }), 0);
        return lines;
    }

    // Must stay declared before `dir`, which is initialised from it; members are built in the
    // order of their declaration.
    Pelk::Testing::ScratchDir scratch{"pelk-replay"};
    fs::path dir = scratch.path();
    AssetsFolder assets;
};

}  // namespace

TEST_F(ReplayTest, ARecordingPlaysBackTheSameRunEveryTime) {
    // Level 3 needs aim: the drag of its shipped timeline, in the older format.
    const fs::path old = dir / "level3.txt";
    // A short press at 0.50 s, then a drag from x 270 to 420 between 1.00 and 1.20 s, held until
    // 4.00 s. The stream is a temporary, so the file is closed before Play opens it.
    std::ofstream(old) << "0.50 down 270 260\n0.55 up 270 260\n1.00 down 270 400\n1.05 move 307 400\n"
                          "1.10 move 345 400\n1.15 move 382 400\n1.20 move 420 400\n4.00 up 420 400\n";
    Options record;
    record.level = 3;
    record.inputScript = old.string();
    record.record = (dir / "level3.rec").string();
    std::vector<std::string> made = Play(record);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].rfind("level=3 result=success", 0), 0u) << made[0];

    std::ifstream in(record.record);
    std::stringstream text;
    text << in.rdbuf();
    Pelk::Recording written = Pelk::Recording::Parse(text.str());
    EXPECT_EQ(written.level, 3);
    // The recording stores the summary without its wall time, which is why it can equal the
    // trimmed line.
    EXPECT_EQ(written.result, made[0]);
    EXPECT_EQ(Pelk::Recording::Parse(written.Write()).Write(), written.Write()) << "written as it reads";

    // Neither level nor input script is set here: both have to come from the recording.
    Options replay;
    replay.replay = record.record;
    // Sanitizer builds run about ten times slower: fewer rounds there.
#if defined(__SANITIZE_ADDRESS__)
    const int rounds = 10;
#else
    const int rounds = 100;
#endif
    int same = 0;
    // The comparison binds before the `?`, so each round adds one when all its lines equal the
    // first run's. Counting lets a failure show how many rounds differed.
    for (int i = 0; i < rounds; ++i) same += Play(replay) == made ? 1 : 0;
    EXPECT_EQ(same, rounds);

    // The older timeline still plays as a replay.
    Options timeline;
    timeline.replay = old.string();
    timeline.level = 0;
    std::vector<std::string> fromOld = Play(timeline);
    ASSERT_EQ(fromOld.size(), 1u);
    EXPECT_NE(fromOld[0].find("result=success"), std::string::npos) << fromOld[0];
}

TEST(RecordingText, BadItemsNameTheirLine) {
    struct Case {
        std::string text;
        std::string says;
    };
    // The frame count is limited over the whole recording: 999999 frames pass, and 2 more on the
    // next line are refused there. A single line of 1000000 passes that check and is refused for
    // its frame length. Play time adds up in the same way: 100000 frames of 0.02 s are 2000 s, and
    // 200000 more make 6000 s, past 3600.
    const std::vector<Case> cases = {
        {"pelk-recording 2\n", "line 1: version 2"},
        {"seed 1\npelk-recording 1\n", "line 1: expected 'pelk-recording 1'"},
        {"pelk-recording 1\nframes 0 0.016\n", "line 2: bad values for 'frames'"},
        {"pelk-recording 1\nframes 3 nan\n", "line 2: bad values for 'frames'"},
        {"pelk-recording 1\nframes 57077777 0.016666668\n", "line 2: bad values for 'frames'"},
        {"pelk-recording 1\nframes 999999 0.001\nframes 2 0.001\n", "line 3: bad values for 'frames'"},
        {"pelk-recording 1\nat 5 down 1 2\nat 4 up 1 2\n", "line 3: expected 'at FRAME EVENT'"},
        {"pelk-recording 1\nat 5 jump 1 2\n", "line 2: unknown event 'jump'"},
        {"pelk-recording 1\nwhat 1\n", "line 2: unknown item 'what'"},
        {"0.5 down 1\n", "input line 1"},
        {"", "recording: empty"},
        {"# nothing\n\n", "recording: empty"},
        // Frames that draw without ticking, or add up to days of play.
        {"pelk-recording 1\nframes 1000000 1e-30\n", "line 2: a frame of 1e-30 s is outside 0.001 to 1 s"},
        {"pelk-recording 1\nframes 3 2\n", "line 2: a frame of 2 s is outside"},
        {"pelk-recording 1\nframes 100000 0.02\nframes 200000 0.02\n",
         "line 3: the frames add up to more than 3600 s of play"},
    };
    for (const auto& c : cases) {
        try {
            (void)Pelk::Recording::Parse(c.text);
            // Reached only when Parse accepts the bad text, which is the failure.
            ADD_FAILURE() << "read: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}
