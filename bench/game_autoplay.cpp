// A whole level played headless, as `pelk-launch --headless` plays it: the largest level (its row
// of 12) from the scene load through its recorded input to the shown score. Reports the wall time
// of one play, how many times faster than real time it runs, the process's peak memory, and the
// heap allocations per frame once the whole row has launched (a counting allocator, in a play of
// its own outside the timed ones, each frame's draw list prepared as a window would, without the GPU).
// Run: build/bench/bench_game_autoplay

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "game/GameComponents.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/input/Input.h"
#include "platform/input/Recording.h"
#include "platform/loop/Engine.h"
#include "platform/render/FrameBuilder.h"

using namespace Pelk;

namespace {

std::string ReadInput(Engine& engine, int level) {
    std::ifstream in(engine.assets().Resolve("inputs/level" + std::to_string(level) + ".rec"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Whether the row has been thrown: the level's row is empty, and the last launch (which leaves the
// row half a second before the throw) has had its time.
bool RowLaunched(Engine& engine, double& emptySince) {
    Level* level = LevelHandler::I ? LevelHandler::I->GetLevel() : nullptr;
    if (!level || !level->lsChars.empty()) {
        emptySince = -1.0;
        return false;
    }
    if (emptySince < 0.0) emptySince = engine.time();
    return engine.time() - emptySince > 0.5;
}

struct SteadyAllocations {
    double median = -1;
    double highest = -1;
    int frames = 0;
};

// The largest level loaded in `engine` with its recorded input, as a player who reached it.
void StartLargestLevel(Engine& engine) {
    InstallDefaultModules(engine);
    const int level = Level::LongestRow(engine.assets());
    for (int i = 1; i < level; ++i) SaveLoadManager::IncreaseLevel();
    engine.LoadSceneNow("Game");
    engine.input().AddSource(MakeInputSource(Recording::Parse(ReadInput(engine, level))));
}

// One more play, untimed: the allocations of each frame after the row has launched.
SteadyAllocations CountSteadyAllocations() {
    Engine engine(EngineOptions::Headless());
    StartLargestLevel(engine);
    FrameBuilder drawn(engine);
    std::vector<long> perFrame;
    bool launched = false;
    double emptySince = -1.0;
    while (!CurrentGameStatus().finished && engine.time() < 60.0) {
        if (!launched) launched = RowLaunched(engine, emptySince);
        long before = PelkBench::Allocations();
        engine.Step(1.0f / 60.0f);
        drawn.Build();
        if (launched) perFrame.push_back(PelkBench::Allocations() - before);
    }
    SteadyAllocations s;
    s.frames = static_cast<int>(perFrame.size());
    if (perFrame.empty()) return s;
    s.highest = static_cast<double>(*std::max_element(perFrame.begin(), perFrame.end()));
    std::nth_element(perFrame.begin(), perFrame.begin() + static_cast<std::ptrdiff_t>(perFrame.size() / 2),
                     perFrame.end());
    s.median = static_cast<double>(perFrame[perFrame.size() / 2]);
    return s;
}

void BM_AutoplayLargestLevel(benchmark::State& state) {
    RegisterGameComponents();
    double gameSeconds = 0.0;
    std::int64_t frames = 0;
    bool won = true;
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Engine engine(EngineOptions::Headless());
        StartLargestLevel(engine);
        while (!CurrentGameStatus().finished && engine.time() < 60.0) engine.Step(1.0f / 60.0f);
        won = won && CurrentGameStatus().result == "success";
        gameSeconds = engine.time();
        frames = engine.frameCount();
    }
    state.counters["game_s"] = gameSeconds;
    state.counters["frames"] = static_cast<double>(frames);
    // Seconds of play per second of wall time: a plain ratio (a rate counter would print it "/s").
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["realtime_x"] =
        wall > 0.0 ? gameSeconds * static_cast<double>(state.iterations()) / wall : 0.0;
    state.counters["peak_MB"] = PeakMegabytes();
    SteadyAllocations steady = CountSteadyAllocations();
    state.counters["allocs_per_frame_after_launch"] = steady.median;
    state.counters["allocs_most_in_a_frame_after_launch"] = steady.highest;
    state.counters["frames_after_launch"] = steady.frames;
    if (!won) state.SkipWithError("the recorded input did not win the level");
}
BENCHMARK(BM_AutoplayLargestLevel)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
