// A whole level played headless, as `pelk-launch --headless` plays it: the largest level (its row
// of 12) from the scene load through its recorded input to the shown score. Reports the wall time
// of one play, how many times faster than real time it runs, and the process's peak memory.
// Run: build/bench/bench_game_autoplay

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/input/Input.h"
#include "platform/input/Recording.h"
#include "platform/loop/Engine.h"

using namespace Pelk;

namespace {

/// The level with the longest row among the level templates.
int LargestLevel(Engine& engine) {
    int best = 1, row = -1;
    for (int i = 1; engine.assets().HasTemplate("Level" + std::to_string(i)); ++i) {
        auto* lv = engine.assets().Template("Level" + std::to_string(i)).GetComponent<Level>();
        if (lv && lv->charCount > row) {
            row = lv->charCount;
            best = i;
        }
    }
    return best;
}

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

void BM_AutoplayLargestLevel(benchmark::State& state) {
    RegisterGameComponents();
    double gameSeconds = 0.0;
    std::int64_t frames = 0;
    bool won = true;
    for (auto _ : state) {
        Engine engine(EngineOptions::Headless());
        InstallDefaultModules(engine);
        GameManager::ResetForTests();
        const int level = LargestLevel(engine);
        for (int i = 1; i < level; ++i) SaveLoadManager::IncreaseLevel();
        engine.LoadSceneNow("Game");
        engine.input().AddSource(MakeInputSource(Recording::Parse(ReadInput(engine, level))));
        while (!CurrentGameStatus().finished && engine.time() < 60.0) engine.Step(1.0f / 60.0f);
        won = won && CurrentGameStatus().result == "success";
        gameSeconds = engine.time();
        frames = engine.frameCount();
    }
    state.counters["game_s"] = gameSeconds;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["realtime_x"] = benchmark::Counter(gameSeconds * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakMegabytes();
    if (!won) state.SkipWithError("the recorded input did not win the level");
}
BENCHMARK(BM_AutoplayLargestLevel)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
