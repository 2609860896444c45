#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/FrameClock.h"
#include "app/RunMode.h"
#include "app/RunPlan.h"
#include "platform/fwd.h"
#include "platform/input/Recording.h"

class LiveReload;
class RunSummary;

/// One run of the game in three parts: SetUp, then Step once a frame until it says the run is
/// over, then End. A native program calls Step in a loop; a browser calls it from its frame
/// callback. Nothing inside Step waits for more than a frame's shortest length.
class Run {
  public:
    /// Each summary line goes to `line`.
    Run(Options options, AssetsFolder assets, std::function<void(const std::string&)> line);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    /// Reads the recording and the input timeline, works out the plan, starts the engine and the
    /// scene. Returns the exit code when the run cannot start; throws what the engine throws.
    [[nodiscard]] std::optional<int> SetUp();
    /// Plays one frame; false once the run is over.
    [[nodiscard]] bool Step();
    /// Sends what is left, says how the run went and writes what was asked; the exit code.
    [[nodiscard]] int End();

    [[nodiscard]] const RunPlan& plan() const { return _plan; }

  private:
    void StartEngine();
    void StartServices();
    void StartScene();
    void WarnOnOtherContent();
    [[nodiscard]] bool EndsNow();

    Options _options;
    AssetsFolder _assets;
    std::function<void(const std::string&)> _line;
    std::chrono::steady_clock::time_point _wallStart = std::chrono::steady_clock::now();
    std::optional<Pelk::Recording> _replay;
    /// The --input timeline's text, read once by SetUp.
    std::string _inputText;
    RunPlan _plan;
    std::unique_ptr<Pelk::Engine> _engine;
    std::unique_ptr<Pelk::AnalyticsUploader> _uploader;
    std::unique_ptr<RunSummary> _summary;
    std::unique_ptr<LiveReload> _reload;
    std::vector<std::unique_ptr<RunMode>> _modes;
    std::optional<FrameClock> _clock;
};
