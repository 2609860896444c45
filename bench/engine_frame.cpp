// The engine's own cost of one frame: 2,000 objects with a frame event, 200 waiting frame tasks
// and 500 running tweens (the figure with a target), and the same mix scaled from 500 to 32,000
// objects. Run: build/bench/bench_engine_frame

#include <benchmark/benchmark.h>

#include "platform/core/FrameTask.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

using namespace Pelk;

namespace {

class Ticker : public Component {
    PELK_COMPONENT(Ticker)
  public:
    float value = 0.0f;
    void OnFrame() override { value += Time::deltaTime(); }
};

class Waiter : public Component {
    PELK_COMPONENT(Waiter)
  public:
    // A wait of 1e9 seconds is about 32 years of engine time, so no task resumes during a run and
    // the benchmark pays only for tasks that stay waiting.
    FrameTask Wait() { co_await WaitSeconds{1e9f}; }
};

void BM_EngineFrame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    Engine engine;
    Scene& scene = engine.activeScene();
    for (int i = 0; i < objects; ++i) scene.CreateObject().AddComponent<Ticker>();
    for (int i = 0; i < objects / 10; ++i) {
        Waiter& w = scene.CreateObject().AddComponent<Waiter>();
        w.StartTask(w.Wait());
    }
    // Sized once and never resized: the Float callbacks hold it by reference and write slot i. At
    // 2000 objects that is 500 tweens, split evenly between Float for even i and Move for odd i.
    std::vector<float> values(static_cast<std::size_t>(objects / 4));
    for (int i = 0; i < objects / 4; ++i) {
        Transform& t = scene.CreateObject().transform();
        if (i % 2 == 0) {
            Tweens::Float(t.object(), 0.0f, 1.0f, 2.0f, [&values, i](float v) {
                values[static_cast<size_t>(i)] = v;
            }).SetLoops(-1, LoopType::Yoyo);
        } else {
            Tweens::Move(t, {0, 0, 0}, {1, 2, 3}, 2.0f).SetLoops(-1, LoopType::Restart);
        }
    }
    // One frame runs ahead of the timed loop, so work done only on the first step stays out of the
    // figure.
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    // Read after the loop to show the load still present at the end; at 2000 objects the setup
    // started 200 tasks and 500 tweens.
    state.counters["tasks"] = static_cast<double>(engine.tasks().count());
    state.counters["tweens"] = static_cast<double>(engine.tweens().activeCount());
}
BENCHMARK(BM_EngineFrame)
    ->Arg(2000)
    ->Arg(500)
    ->Arg(8000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
