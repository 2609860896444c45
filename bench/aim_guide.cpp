// The aim guide's cost in a frame of the Game scene while the player holds and drags: each frame
// the launcher turns a little, so the guide simulates the next character's throw anew (the 5
// steps it lies on the pad are kept from the last throw from the same place; then 15 steps of
// flight, 11 bodies and 10 joints among copies of level 1's obstacles) and redraws its dashes.
// Also a frame with the aim unchanged, which reuses the last simulation. The guide's budget is
// 0.5 ms a frame at the median.
// Run: build/bench/bench_aim_guide   (5 repetitions by default, interleaved; medians)
// Profile: `valgrind --tool=callgrind --toggle-collect='*AimGuide::OnLateFrame*'
//   build/bench/bench_aim_guide --frames 200` (dragging frames only; with PATHSUM=1 it prints a sum
//   over the paths simulated: a change meant to leave the simulation as it was must leave it as it was)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/Comparison.h"
#include "game/GameComponents.h"
#include "game/launch/TouchHandler.h"
#include "game/preview/AimGuide.h"
#include "game/screens/UIManager.h"
#include "platform/Install.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"

namespace {

struct HeldGame {
    Pelk::Engine engine{Pelk::EngineOptions::Headless()};
    AimGuide* guide = nullptr;
    Pelk::Transform* pivot = nullptr;
    int frame = 0;

    HeldGame() {
        Pelk::InstallDefaultModules(engine);
        RegisterGameComponents();
        engine.LoadSceneNow("Game");
        engine.RunFrames(2);
        UIManager::I->StartGame();
        engine.RunFrames(2);
        Pelk::InputEvent down;
        down.kind = Pelk::InputEvent::Kind::PointerDown;
        down.position = {270, 400};
        engine.input().Push(down);
        engine.RunFrames(2);
        guide = engine.activeScene().Find("Aim Guide")->GetComponent<AimGuide>();
        pivot = &engine.activeScene().Find("hammerParent")->transform();
    }
    void Frame(bool turn) {
        if (turn) {
            // A drag of a few pixels a frame, back and forth.
            Pelk::Vector3 e = pivot->localEulerAngles();
            e.y += (++frame / 20) % 2 ? 0.4f : -0.4f;
            pivot->SetLocalEulerAngles(e);
        }
        guide->OnLateFrame();
    }
};

HeldGame* gGame = nullptr;

void BM_AimGuideDragFrame(benchmark::State& state) {
    int before = gGame->guide->simulations();
    for (auto _ : state) gGame->Frame(true);
    state.counters["simulations_per_frame"] =
        static_cast<double>(gGame->guide->simulations() - before) / static_cast<double>(state.iterations());
    state.counters["shown"] = gGame->guide->shown() ? 1 : 0;
}

void BM_AimGuideStillFrame(benchmark::State& state) {
    for (auto _ : state) gGame->Frame(false);
}

BENCHMARK(BM_AimGuideDragFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AimGuideStillFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    HeldGame game;
    gGame = &game;
    // For a profiler (callgrind, perf): `--frames N` runs N dragging frames and nothing else.
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
        double sum = 0;
        for (int i = 0, n = std::atoi(argv[2]); i < n; ++i) {
            game.Frame(true);
            for (const auto& v : game.guide->path()) sum += v.x + 3.0 * v.y + 7.0 * v.z;
        }
        if (std::getenv("PATHSUM")) std::printf("pathsum %.9g\n", sum);
        return 0;
    }
    auto medians = PelkBench::RunComparison(argc, argv);
    std::printf("aim guide: %.1f us a dragging frame, %.2f us a still one (median)\n",
                medians["BM_AimGuideDragFrame"], medians["BM_AimGuideStillFrame"]);
    return 0;
}
