// Scene load against size: a scene file of `n` objects (a static box collider on each, every tenth
// a parent of the next nine, every fifth with a body) written to a scratch assets folder, then
// loaded into a fresh headless engine, for 100 to 10,000 objects. Run: build/bench/bench_scene_load

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/loop/Engine.h"

using namespace Pelk;

namespace {

std::filesystem::path ScratchAssets() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("pelk-scene-load-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "scenes");
        // The project's own settings, from the shipped assets folder.
        Engine shipped(EngineOptions::Headless());
        std::filesystem::copy_file(shipped.assets().Resolve("project.json"), d / "project.json",
                                   std::filesystem::copy_options::overwrite_existing);
        return d;
    }();
    return dir;
}

std::string WriteScene(int n) {
    std::string name = "Load" + std::to_string(n);
    std::ofstream out(ScratchAssets() / "scenes" / (name + ".json"));
    out << "{\"objects\": [";
    for (int i = 0; i < n; i += 10) {
        out << (i ? "," : "") << "{\"name\": \"Group " << i << "\", \"position\": [" << (i % 100) << ", 0, "
            << (i / 100)
            << "], \"components\": [{\"type\": \"BoxCollider\", \"size\": [1, 0.5, 1]}], \"children\": [";
        for (int k = 1; k < 10 && i + k < n; ++k) {
            out << (k > 1 ? "," : "") << "{\"name\": \"Part " << (i + k) << "\", \"position\": [0, " << k
                << ", 0], \"components\": [{\"type\": \"SphereCollider\", \"radius\": 0.25}";
            if (k % 5 == 0) out << ", {\"type\": \"Rigidbody\", \"mass\": 2}";
            out << "]}";
        }
        out << "]}";
    }
    out << "]}";
    return name;
}

void BM_LoadScene(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string scene = WriteScene(n);
    for (auto _ : state) {
        state.PauseTiming();
        EngineOptions options = EngineOptions::Headless();
        options.assetsDir = ScratchAssets().string();
        auto engine = std::make_unique<Engine>(options);
        InstallDefaultModules(*engine);
        state.ResumeTiming();
        engine->LoadSceneNow(scene);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = n;
    state.counters["per_object_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadScene)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
