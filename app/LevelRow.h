#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "app/RunMode.h"
#include "platform/fwd.h"

class RunSummary;

/// A row of levels played by autoplay: each level gets its summary line and its own time limit;
/// a decided level moves on to the next as a player would. The row ends after its last level, or
/// with a level that ran out of time.
class LevelRow final : public RunMode {
  public:
    LevelRow(Pelk::Engine& engine, RunSummary& summary, int first, int last, double limit,
             std::function<void(const std::string&)> line);
    bool AfterFrame() override;

  private:
    Pelk::Engine& _engine;
    RunSummary& _summary;
    int _level;
    int _last;
    double _limit;
    std::function<void(const std::string&)> _line;
    bool _decided = false;
    double _levelStart = 0.0;
    std::chrono::steady_clock::time_point _levelWall = std::chrono::steady_clock::now();
};
