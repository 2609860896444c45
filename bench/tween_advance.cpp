// The cost of tweens: advancing 500 running ones (the frame budget's share of them) and 100 to
// 50,000 (cost per tween), beside the memory floor of the same targets, and starting and
// finishing tweens in steady state, with the heap allocations that makes (0 expected).
// Run: build/bench/bench_tween_advance

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "tests/support/HeapCount.h"

using namespace Pelk;

namespace {

// Endless tweens of every transform kind and of floats, on objects under a moving parent so the
// world-position ones pay for their parent chain.
void StartMix(Engine& engine, int count, std::vector<float>& values) {
    Scene& scene = engine.activeScene();
    Transform& root = scene.CreateObject("root").transform();
    values.assign(static_cast<std::size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        SceneObject& obj = scene.CreateObject("tweened");
        obj.transform().SetParent(&root);
        Transform& t = obj.transform();
        switch (i % 4) {
            case 0:
                Tweens::Move(t, {1, 2, 3}, 2.0f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
                break;
            case 1:
                Tweens::MoveLocal(t, {3, 2, 1}, 1.5f)
                    .SetLoops(-1, LoopType::Restart)
                    .SetEase(Ease::OutBounce);
                break;
            case 2:
                Tweens::Scale(t, {2, 2, 2}, 1.0f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InElastic);
                break;
            default:
                Tweens::Float(obj, 0.0f, 1.0f, 0.7f, [&values, i](float v) {
                    values[static_cast<std::size_t>(i)] = v;
                }).SetLoops(-1, LoopType::Yoyo);
                break;
        }
    }
}

void BM_AdvanceRunningTweens(benchmark::State& state) {
    Engine engine;
    std::vector<float> values;
    StartMix(engine, static_cast<int>(state.range(0)), values);
    TweenSystem& tweens = engine.tweens();
    tweens.Advance(1.0f / 60.0f);
    for (auto _ : state) {
        tweens.Advance(1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["tweens"] = static_cast<double>(tweens.activeCount());
    state.counters["per_tween_ns"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)) * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdvanceRunningTweens)
    ->Arg(500)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMicrosecond);

// The memory floor under the tweens: the same objects and transforms, each frame every target's
// life block read and its transform written once, with no tween state at all.
void BM_TouchTweenTargets(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values;
    // The same objects, made in the same order as beside their tweens.
    StartMix(engine, count, values);
    std::vector<SceneObject*> objects;
    for (const auto& root : engine.activeScene().roots())
        for (const auto& child : root->children()) objects.push_back(child.get());
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.001f;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            SceneObject* o = objects[i];
            if (!o->lifeBlock()->alive) continue;
            if (i % 4 == 3)
                values[i] = x;
            else
                o->transform().SetLocalPosition({x, 0.0f, 0.0f});
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["per_target_ns"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(count) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TouchTweenTargets)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// A whole engine frame with only the tweens in it: what they add to the frame.
void BM_EngineFrameWithTweens(benchmark::State& state) {
    Engine engine;
    std::vector<float> values;
    StartMix(engine, 500, values);
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.counters["tweens"] = static_cast<double>(engine.tweens().activeCount());
}
BENCHMARK(BM_EngineFrameWithTweens)->Unit(benchmark::kMicrosecond);

// Each frame starts 100 short tweens with completion callbacks and finishes the previous frame's:
// after the pool has grown, nothing is allocated.
void BM_StartAndFinishTweens(benchmark::State& state) {
    Engine engine;
    Transform& t = engine.activeScene().CreateObject("target").transform();
    int completed = 0;
    auto frame = [&] {
        for (int i = 0; i < 100; ++i)
            Tweens::Scale(t, {2, 2, 2}, 1.0f / 60.0f).SetEase(Ease::OutBack).OnComplete([&completed] {
                ++completed;
            });
        engine.tweens().Advance(1.0f / 60.0f);
    };
    for (int i = 0; i < 4; ++i) frame();
    long before = PelkTest::Allocations();
    for (auto _ : state) frame();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(PelkTest::Allocations() - before),
                                                        benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_StartAndFinishTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
