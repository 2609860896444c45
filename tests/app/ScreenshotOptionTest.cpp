// The program's screenshot option: a picture that was not written is an error with its reason.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Sprite.h"
#include "tests/support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// An exit code of -1 means that the command could not be started or did not exit normally, so it
// matches neither of the codes the tests expect.
struct Outcome {
    int exitCode = -1;
    std::string errors;
};

// Runs pelk-launch with `args`; its standard error is collected.
Outcome Launch(const std::string& args, const std::string& env = "") {
    // The order of the redirections matters: standard error is first pointed at the pipe, then
    // standard output alone is thrown away. The other way round, both would be lost. `env` comes
    // first so that it can be an `env` command with its own options. Nothing is quoted, so the
    // shell splits `args` at spaces.
    std::string command = env + " " + std::string(PELK_LAUNCH) + " " + args + " 2>&1 >/dev/null";
    Outcome out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out.errors += buf.data();
    // Called once the pipe has been read to its end; it waits for the command and returns its
    // status.
    int status = pclose(p);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

class ScreenshotOption : public ::testing::Test {
  protected:
    // The 2 s limit matters to the tests: a picture at 0.05 s is well within the run, and one at 3
    // s is refused.
    std::string Common() const { return "--data-dir " + dir + "/data --seconds 2"; }
    Pelk::Testing::ScratchDir scratch{"pelk-shot"};
    // Initialised from `scratch`, so it must stay declared after it.
    std::string dir = scratch.str();
};

TEST_F(ScreenshotOption, AWrittenPictureEndsTheRunWithSuccess) {
    Outcome o = Launch(Common() + " --screenshot " + dir + "/shot.png --at 0.05");
    EXPECT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_TRUE(fs::is_regular_file(dir + "/shot.png"));
}

TEST_F(ScreenshotOption, AHeadlessRunDrawsItsScreenshotOffscreenAndOnlyThen) {
    // No display at all, or one that is not there: the picture is drawn offscreen either way. A
    // headless run without a screenshot opens no window and makes no GPU call.
    struct Case {
        std::string env;
        bool shot;
    };
    // The first and last cases share one environment and differ only in the screenshot, so the
    // window message can be put down to the picture alone.
    const Case cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", true},
        {"env DISPLAY=:97 SDL_VIDEODRIVER=x11", true},
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env + (c.shot ? " with a screenshot" : " without"));
        const std::string shot = dir + "/shot.png";
        // The cases share one file name, so a picture left by an earlier case would pass for this
        // one's. Removing a file that is not there is no error.
        fs::remove(shot);
        Outcome o =
            Launch(Common() + " --headless" + (c.shot ? " --screenshot " + shot + " --at 1" : ""), c.env);
        EXPECT_EQ(o.exitCode, 0) << o.errors;
        if (!c.shot) {
            EXPECT_EQ(o.errors.find("window:"), std::string::npos) << o.errors;
            // Without a screenshot there is no picture to examine.
            continue;
        }
        EXPECT_NE(o.errors.find("window: offscreen"), std::string::npos) << o.errors;
        // Fatal, since the rest of the loop reads and decodes the file.
        ASSERT_TRUE(fs::is_regular_file(shot)) << o.errors;
        std::ifstream in(shot, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        auto picture = Pelk::Sprite::FromImageBytes(bytes, shot);
        EXPECT_EQ(picture->width, 540);
        EXPECT_EQ(picture->height, 960);
        // The menu over the course: many colours, not a cleared screen.
        std::set<std::uint32_t> colours;
        // Steps of 388 bytes take every 97th pixel at four bytes each, about 5300 of the 518400.
        // 97 shares no factor with the width of 540, so the samples move across the columns
        // instead of staying in a few. Testing `i + 3` keeps the reads inside the buffer.
        for (std::size_t i = 0; i + 3 < picture->Pixels().size(); i += 4 * 97)
            colours.insert(static_cast<std::uint32_t>(picture->Pixels()[i]) << 16 |
                           static_cast<std::uint32_t>(picture->Pixels()[i + 1]) << 8 |
                           picture->Pixels()[i + 2]);
        EXPECT_GT(colours.size(), 50u);
    }
}

TEST_F(ScreenshotOption, APictureAtTheLastMomentOfTheRunIsTaken) {
    struct Case {
        std::string args;
        std::string frames;
    };
    // The default --at 1 with --seconds 1, a moment before the end, and the headless default of 60 s.
    // The picture needs one more frame at the end; one within the run leaves it as long as it was.
    const std::vector<Case> cases = {
        {"--seconds 1", "frames=61 "},
        {"--at 2.99 --seconds 3", "frames=181 "},
        {"--at 60", "frames=3601 "},
        {"--at 0.5 --seconds 1", "frames=60 "},
    };
    // At 60 frames a second, 1 s is 60 frames and the picture at its end makes 61; likewise 3 s
    // gives 181 and 60 s gives 3601. A picture at 0.5 s falls inside the run, which stays at 60.
    for (const auto& c : cases) {
        const std::string shot = dir + "/shot.png";
        fs::remove(shot);
        // Launch is not used here: it throws away standard output, and Common would fix the length
        // at 2 s. Both streams are kept so that the frame count can be found.
        std::string command = std::string(PELK_LAUNCH) + " --headless --data-dir " + dir +
                              "/data --screenshot " + shot + " " + c.args + " 2>&1";
        FILE* p = popen(command.c_str(), "r");
        // Fatal, as reading from a null stream is not allowed.
        ASSERT_TRUE(p);
        std::string out;
        std::array<char, 512> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
        int status = pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.args << "\n" << out;
        EXPECT_TRUE(fs::is_regular_file(shot)) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.frames), std::string::npos) << c.args << "\n" << out;
    }
}

TEST_F(ScreenshotOption, APictureNotWrittenIsExitOneWithTheReason) {
    struct Case {
        std::string args;
        std::string reason;
    };
    // The first three cases fail on the file and the last two on the time, which lies past the 2 s
    // from Common. The missing folder is expected to be reported, not created.
    const std::vector<Case> cases = {
        {"--screenshot /dev/full --at 0.05", "/dev/full is not a regular file"},
        {"--screenshot /proc/version --at 0.05", "cannot create a file in /proc"},
        {"--screenshot " + dir + "/missing/shot.png --at 0.05",
         "cannot create a file in " + dir + "/missing"},
        {"--screenshot " + dir + "/shot.png --at 1e30", "--at 1e+30 is not a time within the run"},
        {"--screenshot " + dir + "/shot.png --at 3", "--at 3 is not a time within the run"},
    };
    for (const auto& c : cases) {
        Outcome o = Launch(Common() + " " + c.args);
        EXPECT_EQ(o.exitCode, 1) << c.args << "\n" << o.errors;
        // Two separate checks: the common prefix, which tells the user that no picture was made,
        // and the reason particular to the case.
        EXPECT_NE(o.errors.find("no screenshot: "), std::string::npos) << c.args << "\n" << o.errors;
        EXPECT_NE(o.errors.find(c.reason), std::string::npos) << c.args << "\n" << o.errors;
    }
    // The two cases with a bad time name a path that could be written, so this shows that they
    // were refused without leaving a file.
    EXPECT_FALSE(fs::exists(dir + "/shot.png"));
}

}  // namespace
