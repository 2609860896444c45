// The game advances in fixed ticks: a level's recorded input gives the same outcome, and every
// body the same pose bit for bit, whatever the frame rate; the poses match the stored golden hashes.
//
// After a deliberate change to the simulation or the content, write the hashes again with
//   tools/golden

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "game/flow/SaveLoadManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/PrefsStore.h"
#include "tests/game/play/PlayFixture.h"

using PlayTesting::PlayTest;

namespace {

const std::string kGoldenFile = std::string(PELK_TESTS_DIR) + "/game/play/golden/poses.txt";

struct Outcome {
    std::string line;
    std::uint64_t poses = 0;
};

// FNV-1a over the bits of every body's position and rotation, in scene order.
std::uint64_t PoseHash(Pelk::Scene& scene) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (auto& root : scene.roots())
        for (Pelk::Rigidbody* rb : root->GetComponentsInChildren<Pelk::Rigidbody>(true)) {
            Pelk::Vector3 p = rb->transform().position();
            Pelk::Quaternion q = rb->transform().rotation();
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
        }
    return h;
}

std::map<std::string, std::string> ReadGolden() {
    std::map<std::string, std::string> out;
    std::ifstream in(kGoldenFile);
    std::string name, hash;
    while (in >> name >> hash) out[name] = hash;
    return out;
}

std::string Hex(std::uint64_t v) {
    std::ostringstream s;
    s << std::hex << v;
    return s.str();
}

class FrameRateTest : public ::testing::TestWithParam<int> {};

// One play of level `level`'s recording, as the program plays it: frames of `frame` seconds.
class LevelPlay : public PlayTest {
  public:
    Outcome Play(int level, float frame) {
        for (int i = 1; i < level; ++i) SaveLoadManager::IncreaseLevel();
        LoadGame();
        PlayInput("level" + std::to_string(level));
        for (double end = 30.0; engine.unscaledTime() < end && !CurrentGameStatus().finished;)
            engine.Advance(frame);
        // The same time after the outcome at every rate, to the tick.
        while (engine.unscaledTime() < 30.0) engine.Advance(frame);
        GameStatus s = CurrentGameStatus();
        return {"level=" + s.level + " result=" + s.result + " score=" + s.score +
                    " frames=" + std::to_string(engine.frameCount()),
                PoseHash(engine.activeScene())};
    }
    void TestBody() override {}
};

TEST_P(FrameRateTest, TheRecordedInputGivesOneOutcomeAtAnyFrameRate) {
    const int level = GetParam();
    Outcome at60 = LevelPlay().Play(level, 1.0f / 60.0f);
    EXPECT_NE(at60.line.find("result=success"), std::string::npos) << at60.line;
    for (float frame : {1.0f / 30.0f, 1.0f / 144.0f, 0.0213f}) {
        Outcome other = LevelPlay().Play(level, frame);
        EXPECT_EQ(other.line, at60.line) << "frames of " << frame << " s";
        EXPECT_EQ(other.poses, at60.poses) << "frames of " << frame << " s";
    }
    std::string name = "level" + std::to_string(level);
    if (std::getenv("PELK_WRITE_GOLDEN")) {
        std::map<std::string, std::string> golden = ReadGolden();
        golden[name] = Hex(at60.poses);
        std::ofstream out(kGoldenFile, std::ios::trunc);
        for (const auto& [n, h] : golden) out << n << " " << h << "\n";
        return;
    }
    auto golden = ReadGolden();
    ASSERT_TRUE(golden.count(name)) << name << " has no golden hash in " << kGoldenFile << " (tools/golden)";
    EXPECT_EQ(Hex(at60.poses), golden[name]) << "the poses after " << name << "'s recording changed";
}

// Levels one after another in one engine, as a long session plays them: each level's recording
// gives the poses of a fresh process, whatever was played before it (the random numbers, the
// physics and the scene's clock start again with each level).
class LevelRow : public PlayTest {
  public:
    Outcome Play(int level) {
        Pelk::Prefs::SetInt(SaveLoadManager::KEY_LEVEL, level - 1);
        LoadGame();
        PlayInput("level" + std::to_string(level));
        const double start = engine.unscaledTime();
        while (engine.unscaledTime() < start + 30.0 && !CurrentGameStatus().finished) engine.Advance(kFrame);
        while (engine.unscaledTime() < start + 30.0) engine.Advance(kFrame);
        GameStatus s = CurrentGameStatus();
        return {"level=" + s.level + " result=" + s.result + " score=" + s.score,
                PoseHash(engine.activeScene())};
    }
    void TestBody() override {}
};

TEST(LevelsInOneProcess, EachLevelGivesItsGoldenPosesAfterOtherLevels) {
    auto golden = ReadGolden();
    LevelRow row;
    // Level 2 twice, after different levels.
    for (int level : {3, 1, 2, 5, 2}) {
        std::string name = "level" + std::to_string(level);
        Outcome o = row.Play(level);
        EXPECT_NE(o.line.find("result=success"), std::string::npos) << o.line;
        EXPECT_EQ(Hex(o.poses), golden[name]) << name << " played after other levels";
    }
}

int Levels() {
    int n = 0;
    while (std::filesystem::exists(std::string(PELK_TESTS_DIR) + "/../assets/inputs/level" +
                                   std::to_string(n + 1) + ".rec"))
        ++n;
    return n;
}

INSTANTIATE_TEST_SUITE_P(Levels, FrameRateTest, ::testing::Range(1, Levels() + 1),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

}  // namespace
