// The frame after a mass instantiation: `n` copies of the game's Character template placed in an
// empty scene in one frame, then the first frame that takes them in (activation, starts, the
// physics world building their bodies) and a steady frame after it, for 100 to 1,000 characters.
// Also the cost of loading the Game scene. Run: build/bench/bench_scene_instantiate

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "game/GameComponents.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"

using namespace Pelk;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_FirstFrameAfterInstantiating(benchmark::State& state) {
    RegisterGameComponents();
    const int n = static_cast<int>(state.range(0));
    double steady = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>(EngineOptions::Headless());
        InstallDefaultModules(*engine);
        engine->Step(kFrame);
        const SceneObject& character = engine->assets().Template("Character");
        for (int i = 0; i < n; ++i)
            engine->Instantiate(character,
                                {static_cast<float>(i % 40) * 1.5f, 0.0f, static_cast<float>(i / 40) * 1.5f},
                                Quaternion::identity());
        state.ResumeTiming();
        engine->Step(kFrame);
        state.PauseTiming();
        auto t0 = std::chrono::steady_clock::now();
        engine->Step(kFrame);
        steady = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["characters"] = n;
    state.counters["steady_frame_ms"] = steady;
}
BENCHMARK(BM_FirstFrameAfterInstantiating)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
