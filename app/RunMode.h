#pragma once

#include <string>

/// One thing a run does besides playing, around every frame: tapping play, opening the editor,
/// recording, moving along a row of levels. The run calls its modes in the order it has them.
class RunMode {
  public:
    virtual ~RunMode() = default;
    /// Before the frame of `dt` seconds is played.
    virtual void BeforeFrame(float dt) { (void)dt; }
    /// After the frame; false ends the run.
    [[nodiscard]] virtual bool AfterFrame() { return true; }
    /// Once the run has ended, with its summary line; false when the mode failed at it.
    [[nodiscard]] virtual bool End(const std::string& summary) {
        (void)summary;
        return true;
    }
};
