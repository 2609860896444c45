/*
 * Writes a noise picture to disk and checks three outcomes: a file that reads back pixel for
 * pixel, a target refused with a reason, and a write that breaks off and leaves the old file in
 * place. WritePngFile returns an empty string on success and the error text otherwise. Each test
 * ends by listing the directory, so a leftover temporary file fails it.
 */
#include "platform/render/PngFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/ui/Sprite.h"
#include "tests/support/ScratchDir.h"

namespace Pelk {
namespace {

namespace fs = std::filesystem;

class PngFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Noise does not compress: the file is about as large as the picture.
        pixels.resize(static_cast<std::size_t>(kSize) * kSize * 4);
        unsigned x = 12345;
        // Unsigned arithmetic wraps, so the noise is the same on each run. The top byte is taken
        // because the low bits of such a generator repeat in short cycles.
        for (auto& p : pixels) p = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        return out;
    }

    static constexpr int kSize = 64;
    Testing::ScratchDir scratch{"pelk-png"};
    std::string dir = scratch.str();
    std::vector<std::uint8_t> pixels;
};

TEST_F(PngFileTest, WritesAPictureThatReadsBackAndReplacesAnOldFile) {
    std::string path = dir + "/shot.png";
    // The stream is a temporary, closed at the end of the statement, so the old text is on disk
    // before the picture is written.
    std::ofstream(path) << "an older file";
    ASSERT_EQ(WritePngFile(path, kSize, kSize, pixels.data()), "");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto picture = Sprite::FromImageBytes(bytes, path);
    ASSERT_EQ(picture->width, kSize);
    ASSERT_EQ(picture->height, kSize);
    EXPECT_EQ(picture->Pixels(), pixels);
    EXPECT_EQ(Files(), std::vector<std::string>{"shot.png"}) << "no temporary file is left";
}

TEST_F(PngFileTest, TargetsThatCannotTakeTheFileAreReported) {
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"/dev/full", "is not a regular file"},
        {"/proc/version", "cannot create a file in /proc"},
        {dir, "is not a regular file"},
        {dir + "/missing/shot.png", "cannot create a file in " + dir + "/missing"},
    };
    for (const auto& c : cases) {
        std::string error = WritePngFile(c.path, kSize, kSize, pixels.data());
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
    EXPECT_TRUE(Files().empty());
}

// A disk that fills up part way: the process may write only a few bytes to any file.
TEST_F(PngFileTest, AWriteThatStopsPartWayLeavesNoFile) {
    std::string path = dir + "/shot.png";
    std::ofstream(path) << "the previous shot";
    // The size limit holds for a whole process, so a child takes it and the test runner stays
    // unlimited.
    pid_t pid = fork();
    if (pid == 0) {
        // By default this signal ends the process; when it is ignored, a write past the limit
        // fails with an error instead. The picture is 64 * 64 * 4 = 16384 bytes of noise, well
        // over 4096.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error = WritePngFile(path, kSize, kSize, pixels.data());
        // The child leaves at once, without running the rest of the test or the exit handlers it
        // inherited. Its exit code is the only result the parent gets.
        _exit(error.find("cannot write " + path) != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write is reported";
    std::ifstream in(path);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the previous shot");
    EXPECT_EQ(Files(), std::vector<std::string>{"shot.png"});
}

}  // namespace
}  // namespace Pelk
