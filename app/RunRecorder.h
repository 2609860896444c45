#pragma once

#include <string>

#include "app/RunMode.h"
#include "platform/fwd.h"
#include "platform/input/Recording.h"

struct RunPlan;

/// Writes the run to a file (--record): what it started from, every frame's time and the input
/// events with the tick they were applied in, and at the end its summary line. Autoplay's presses
/// are not kept: they come again on replay. The file is replaced whole or not at all.
class RunRecorder final : public RunMode {
  public:
    /// Call once the scene is loaded (`plan.scene` names it): the level shown is read from the store then.
    RunRecorder(Pelk::Engine& engine, const RunPlan& plan, std::string path, std::string contentHash);
    void BeforeFrame(float dt) override { _recording.frameTimes.push_back(dt); }
    bool End(const std::string& summary) override;

  private:
    std::string _path;
    Pelk::Recording _recording;
};
