// Frames of the game while the analytics outbox uploads to a slow store, against frames with no
// uploader: the upload runs on its own thread and must add nothing a frame can feel.
//
//   build/bench/bench_analytics_upload --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// Each side plays the same frames (level 1 by autoplay, a report appended every 30th frame, as a level's
// start and end would), 1 ms apart; the store answers each request after 50 ms, and the uploader sends one
// line a request from a full outbox, so it is busy all through the uploading side.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/GameComponents.h"
#include "platform/Install.h"
#include "platform/loop/Engine.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsUploader.h"
#include "tests/support/LoopbackServer.h"

namespace {

using namespace Pelk;
using Clock = std::chrono::steady_clock;

// Takes each request and answers "200 OK" 50 ms later.
class SlowStore {
  public:
    SlowStore() { _server.Start(); }
    std::atomic<int> answered{0};
    int port() const { return _server.port; }

  private:
    void Serve(int c) {
        std::string req;
        char buf[8192];
        // Headers, then as much body as Content-Length says.
        for (;;) {
            pollfd q{c, POLLIN, 0};
            if (::poll(&q, 1, 1000) <= 0) break;
            ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) break;
            req.append(buf, static_cast<std::size_t>(n));
            auto end = req.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            auto at = req.find("Content-Length: ");
            std::size_t length = at == std::string::npos ? 0 : std::stoul(req.substr(at + 16));
            if (req.size() >= end + 4 + length) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)!::write(c, answer, sizeof answer - 1);
        ++answered;
    }
    PelkTest::LoopbackServer _server{[this](int c) { Serve(c); }};
};

void BM_FrameWhileUploading(benchmark::State& state) {
    const bool uploading = state.range(0) == 1;
    char name[] = "/var/tmp/pelk-bench-upload-XXXXXX";
    std::string dir = ::mkdtemp(name);
    std::string outbox = dir + "/analytics.ndjson";
    auto reports = AnalyticsOutbox::ToFile(outbox);
    // A player who shares: the reports reach the file.
    reports->SetConsent(AnalyticsConsent::Granted);
    for (int i = 0; i < 3000; ++i) reports->LevelStarted("1");

    RegisterGameComponents();
    Engine engine(EngineOptions::Headless());
    InstallDefaultModules(engine);
    engine.LoadSceneNow("Game");
    // Level 1 plays by itself: launches, ragdolls and contacts in the frames.
    StartAutoplay(engine);

    std::unique_ptr<SlowStore> store;
    std::unique_ptr<AnalyticsUploader> uploader;
    if (uploading) {
        store = std::make_unique<SlowStore>();
        AnalyticsUploadSettings s;
        s.endpoint = "http://127.0.0.1:" + std::to_string(store->port()) + "/";
        s.batchLines = 1;
        uploader = std::make_unique<AnalyticsUploader>(outbox, s);
    }
    std::vector<double> frames;
    frames.reserve(1 << 16);
    int frame = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engine.Step(1.0f / 60.0f);
        if (++frame % 30 == 0) reports->LevelStarted("2");
        auto t1 = Clock::now();
        frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        // Frames 1 ms apart, so that the run lasts long enough for dozens of uploads.
        state.PauseTiming();
        std::this_thread::sleep_until(t1 + std::chrono::milliseconds(1));
        state.ResumeTiming();
    }
    int answered = store ? store->answered.load() : 0;
    uploader.reset();
    store.reset();
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) {
        return frames[static_cast<std::size_t>(q * static_cast<double>(frames.size() - 1))];
    };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = frames.back();
    state.counters["uploads"] = answered;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_FrameWhileUploading)
    ->ArgName("uploading")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
