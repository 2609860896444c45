#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace Pelk {

/// A played run as a file: every input event with the frame it was applied in, each frame's time,
/// and what the run started from (seed, content, scene, level, screen). Played back frame by frame
/// it gives the same run again.
///
/// The text, one item a line ('#' starts a comment):
///   pelk-recording 1
///   seed N | content HEX | scene NAME | level N | screen W H | autoplay
///   frames COUNT SECONDS        COUNT frames of that length, in order
///   at FRAME down|move|up X Y   or   at FRAME keydown|keyup CODE
///   result SUMMARY              the summary line of the run that made it
/// Files of the older timeline ("TIME down X Y" a line) read too: their events carry times and
/// `timed` is set.
struct Recording {
    /// An input event and the frame it was applied in.
    struct Event {
        /// The engine's frame count when it was applied (the first frame is 1).
        std::int64_t frame = 0;
        /// The event (its time is not used).
        InputEvent event;
    };

    /// The engine seed of the run (EngineOptions::seed).
    std::uint64_t seed = 0;
    /// The hash of the assets it was played on, in hex; empty: unknown.
    std::string contentHash;
    /// The scene the run started in; empty: the game's first.
    std::string scene;
    /// The level shown at the start (1-based); 0: whatever the store held.
    int level = 0;
    ///@{
    /// The screen size of the run in pixels; 0: not recorded.
    int screenWidth = 0;
    int screenHeight = 0;
    ///@}
    /// The run played itself (its presses are not in `events`: they come again on replay).
    bool autoplay = false;
    /// Each frame's length in seconds of real time, in order.
    std::vector<float> frameTimes;
    /// The input events, in the order they were applied.
    std::vector<Event> events;
    /// The summary line of the run that made it; empty in a cut file.
    std::string result;
    /// Read from the older timeline: the events' times count, not their frames.
    bool timed = false;

    ///@{
    /// The shortest and the longest frame a recording may hold, in seconds: a frame shorter than a
    /// millisecond draws without ticking, one longer than a second counts as a second anyway.
    static constexpr float kMinFrameSeconds = 1.0f / 1000.0f;
    static constexpr float kMaxFrameSeconds = 1.0f;
    ///@}
    /// The most play, in seconds, that the frames of a recording may add up to.
    static constexpr double kMaxPlaySeconds = 3600.0;

    /// Throws std::runtime_error naming the line of a bad item. Line endings may be "\r\n".
    static Recording Parse(const std::string& text);
    /// Whether the run that made it wrote its ending (a cut file has no `result`).
    [[nodiscard]] bool complete() const { return timed || !result.empty(); }
    /// The text of the file, as Parse reads it.
    [[nodiscard]] std::string Write() const;
};

/// Feeds a recording's events to the game, each in the frame it was recorded in (one poll a frame).
class RecordedInput final : public InputSource {
  public:
    /// Plays `events`, each in the frame it names.
    explicit RecordedInput(std::vector<Recording::Event> events) : _events(std::move(events)) {}
    void Poll(double now, std::vector<InputEvent>& out) override;
    /// Whether every event has been handed out.
    [[nodiscard]] bool finished() const { return _next >= _events.size(); }

  private:
    std::vector<Recording::Event> _events;
    std::size_t _next = 0;
    std::int64_t _frame = 0;
};

/// The input source for a recording: frame by frame, or by time for the older timeline.
std::unique_ptr<InputSource> MakeInputSource(const Recording& recording);

}  // namespace Pelk
