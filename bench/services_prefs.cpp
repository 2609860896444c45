// Preferences store: one committed write and one read, on a real disk (tmpfs would hide the sync).
#include <benchmark/benchmark.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <filesystem>
#include <string>

#include "platform/Install.h"
#include "platform/loop/Engine.h"
#include "platform/services/PrefsStore.h"

namespace {

using namespace Pelk;

// A fresh directory under PELK_BENCH_DIR, or /var/tmp.
struct BenchDir {
    BenchDir() {
        const char* base = std::getenv("PELK_BENCH_DIR");
        std::string tmpl = std::string(base && *base ? base : "/var/tmp") + "/pelk-bench-XXXXXX";
        path = mkdtemp(tmpl.data()) ? tmpl : std::string();
        struct statfs fs {};
        onTmpfs = !path.empty() && statfs(path.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    bool Usable(benchmark::State& state) const {
        if (path.empty()) state.SkipWithError("no bench directory");
        if (onTmpfs) state.SkipWithError("the bench directory is on tmpfs, which hides the disk sync");
        return !path.empty() && !onTmpfs;
    }
    std::string path;
    bool onTmpfs = false;
};

// A store like the game's: a few dozen entries.
std::unique_ptr<PrefsStore> GameLikeStore(const std::string& dir) {
    auto store = PrefsStore::Open(dir + "/prefs.sqlite3");
    store->SetInt("levels", 12);
    store->SetInt("coins", 340);
    store->SetInt("vibrator", 1);
    for (int i = 0; i < 40; ++i) store->SetInt("priozes_" + std::to_string(i), i % 2);
    return store;
}

void BM_PrefsWrite(benchmark::State& state) {
    BenchDir dir;
    if (!dir.Usable(state)) return;
    auto store = GameLikeStore(dir.path);
    int i = 0;
    for (auto _ : state) store->SetInt("levels", ++i);
    if (!store->persistent()) state.SkipWithError("writes did not reach the disk");
}
BENCHMARK(BM_PrefsWrite)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_PrefsRead(benchmark::State& state) {
    BenchDir dir;
    if (!dir.Usable(state)) return;
    auto store = GameLikeStore(dir.path);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("priozes_17", 0));
}
BENCHMARK(BM_PrefsRead)->Unit(benchmark::kNanosecond);

// As game code reads: through the facade and the current engine's module list.
void BM_PrefsGetInt(benchmark::State& state) {
    Engine engine(EngineOptions::Headless());
    InstallDefaultModules(engine);
    Prefs::SetInt("levels", 3);
    for (auto _ : state) benchmark::DoNotOptimize(Prefs::GetInt("levels", 0));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kNanosecond);

// Opening at start-up: check, load every entry, prepare the write.
void BM_PrefsOpen(benchmark::State& state) {
    BenchDir dir;
    if (!dir.Usable(state)) return;
    GameLikeStore(dir.path);
    for (auto _ : state) benchmark::DoNotOptimize(PrefsStore::Open(dir.path + "/prefs.sqlite3"));
}
BENCHMARK(BM_PrefsOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
