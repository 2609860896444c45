#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/math/Vector2.h"

namespace Pelk {

/// Key codes: printable keys are their lower-case character (a = 97, d = 100, s = 115, w = 119,
/// space = 32); others follow.
namespace Keys {
///@{
/// The codes of the keys the game and its tools read.
constexpr int Space = 32;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int A = 'a';
constexpr int D = 'd';
constexpr int S = 's';
constexpr int W = 'w';
constexpr int UpArrow = 273;
constexpr int DownArrow = 274;
constexpr int RightArrow = 275;
constexpr int LeftArrow = 276;
///@}
}  // namespace Keys

/// One input event; a timeline of them drives tests, autoplay and replays.
struct InputEvent {
    /// What happened: the pointer went down, moved or went up, or a key went down or up.
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    /// Seconds of real time since the engine started (scripted timelines only).
    double time = 0.0;
    /// What happened.
    Kind kind = Kind::PointerMove;
    /// Pointer events: where, in pixels from the bottom-left corner of the screen.
    Vector2 position;
    /// Key events: the key's code (Keys).
    int key = 0;
};

/// Where events come from: a device (the window), or a script.
class InputSource {
  public:
    virtual ~InputSource() = default;
    /// Appends the events due by `now` (seconds of real time since start).
    virtual void Poll(double now, std::vector<InputEvent>& out) = 0;
};

/// Plays a fixed timeline of events.
class ScriptedInput final : public InputSource {
  public:
    /// Plays `events`, which are sorted by time here.
    explicit ScriptedInput(std::vector<InputEvent> events);
    void Poll(double now, std::vector<InputEvent>& out) override;
    /// Whether every event has been handed out.
    [[nodiscard]] bool finished() const { return _next >= _events.size(); }

    /// Reads a timeline: one event a line, "TIME down X Y", "TIME move X Y", "TIME up X Y",
    /// "TIME keydown CODE", "TIME keyup CODE"; '#' starts a comment. Throws std::runtime_error
    /// with the line number for a bad line.
    static std::vector<InputEvent> Parse(const std::string& text);

  private:
    std::vector<InputEvent> _events;
    std::size_t _next = 0;
};

/// The primary pointer (mouse or first touch) and the keyboard, sampled once a frame.
class Input {
  public:
    /// Adds a source; events of all sources are applied in the order polled.
    void AddSource(std::unique_ptr<InputSource> s);
    /// Feeds an event directly (applied at the next sample).
    void Push(InputEvent e) { _queued.push_back(e); }
    /// Applies the events due by `now`. Called by the frame loop.
    void Sample(double now);
    /// Sees every event as it is applied, from any source (recording a run); empty: none.
    void SetRecorder(std::function<void(const InputEvent&)> recorder) { _recorder = std::move(recorder); }

    /// Pointer position in pixels from the bottom-left corner.
    [[nodiscard]] Vector2 pointerPosition() const { return _pointer; }
    /// Whether the pointer is down (a finger on the screen, the button held).
    [[nodiscard]] bool pointerHeld() const { return _held; }
    ///@{
    /// The pointer went down / up during this frame.
    [[nodiscard]] bool pointerDown() const { return _down; }
    [[nodiscard]] bool pointerUp() const { return _up; }
    ///@}
    ///@{
    /// Whether the key is held, or went down or up during this frame.
    [[nodiscard]] bool GetKey(int code) const { return _keys.count(code) > 0; }
    [[nodiscard]] bool GetKeyDown(int code) const { return _keysDown.count(code) > 0; }
    [[nodiscard]] bool GetKeyUp(int code) const { return _keysUp.count(code) > 0; }
    ///@}

    /// A pointer press or key press that the UI took this frame is not seen by the game.
    void ConsumePointerDown() { _down = false; }

  private:
    void Apply(const InputEvent& e);
    std::vector<std::unique_ptr<InputSource>> _sources;
    std::vector<InputEvent> _queued;
    std::vector<InputEvent> _scratch;
    std::function<void(const InputEvent&)> _recorder;
    Vector2 _pointer;
    bool _held = false;
    bool _down = false;
    bool _up = false;
    std::unordered_set<int> _keys;
    std::unordered_set<int> _keysDown;
    std::unordered_set<int> _keysUp;
};

}  // namespace Pelk
