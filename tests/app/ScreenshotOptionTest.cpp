// The program's screenshot option: a picture that was not written is an error with its reason.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string errors;
};

// Runs pelk-launch with `args`; its standard error is collected.
Outcome Launch(const std::string& args) {
    std::string command = std::string(PELK_LAUNCH) + " " + args + " 2>&1 >/dev/null";
    Outcome out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out.errors += buf.data();
    int status = pclose(p);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

class ScreenshotOption : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/pelk-shot-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Common() const { return "--data-dir " + dir + "/data --seconds 2"; }
    std::string dir;
};

TEST_F(ScreenshotOption, AWrittenPictureEndsTheRunWithSuccess) {
    Outcome o = Launch(Common() + " --screenshot " + dir + "/shot.png --at 0.05");
    EXPECT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_TRUE(fs::is_regular_file(dir + "/shot.png"));
}

TEST_F(ScreenshotOption, APictureNotWrittenIsExitOneWithTheReason) {
    struct Case {
        std::string args;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"--screenshot /dev/full --at 0.05", "/dev/full is not a regular file"},
        {"--screenshot /proc/version --at 0.05", "cannot create a file in /proc"},
        {"--screenshot " + dir + "/missing/shot.png --at 0.05",
         "cannot create a file in " + dir + "/missing"},
        {"--headless --screenshot " + dir + "/shot.png --at 0.05", "the renderer is not running"},
        {"--screenshot " + dir + "/shot.png --at 1e30", "--at 1e+30 is not a time within the run"},
        {"--screenshot " + dir + "/shot.png --at 3", "--at 3 is not a time within the run"},
    };
    for (const auto& c : cases) {
        Outcome o = Launch(Common() + " " + c.args);
        EXPECT_EQ(o.exitCode, 1) << c.args << "\n" << o.errors;
        EXPECT_NE(o.errors.find("no screenshot: "), std::string::npos) << c.args << "\n" << o.errors;
        EXPECT_NE(o.errors.find(c.reason), std::string::npos) << c.args << "\n" << o.errors;
    }
    EXPECT_FALSE(fs::exists(dir + "/shot.png"));
}

}  // namespace
