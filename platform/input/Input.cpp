/*
 * Gathers input events and turns them into the pointer and key state of one frame. Input::Sample,
 * meant to run once per frame, drains the queued events and then each source, and hands every
 * event to the recorder, if set, and to Apply. Apply updates the lasting state (held pointer, keys
 * down) and the marks for what changed in this frame. ScriptedInput is a source that replays a
 * timed list, which Parse can read from text.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace Pelk {

ScriptedInput::ScriptedInput(std::vector<InputEvent> events) : _events(std::move(events)) {
    // The sort is stable, so events with the same time, such as a down and an up both at 0.5, keep
    // the order they were given in.
    std::stable_sort(_events.begin(), _events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
}

// `_next` only moves forward, so each event is delivered once, and a late poll delivers all that
// are due together.
void ScriptedInput::Poll(double now, std::vector<InputEvent>& out) {
    // A small tolerance: an event scripted at 0.5 s belongs to the frame that ends at 0.5 s, even when
    // the frame times (floats) add up to a hair less.
    while (_next < _events.size() && _events[_next].time <= now + 1e-6) out.push_back(_events[_next++]);
}

// Reads one event per line, such as "0.5 down 100 200" or "1 keydown Space", and throws with the
// line number on anything else. Lines may be in any order, as the constructor sorts them.
std::vector<InputEvent> ScriptedInput::Parse(const std::string& text) {
    std::vector<InputEvent> out;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        InputEvent e;
        std::string kind;
        if (!(in >> e.time)) {
            std::string rest;
            // A failed read of the time means either a blank line or junk. Clearing the error and
            // reading a word tells them apart: blank and comment-only lines are skipped, anything
            // else is refused.
            if (in.clear(), in >> rest)
                throw std::runtime_error("input line " + std::to_string(number) + ": expected a time");
            continue;
        }
        // Written as a negated >= so that NaN is refused along with negative times.
        if (!(in >> kind) || !(e.time >= 0.0))
            throw std::runtime_error("input line " + std::to_string(number) +
                                     ": expected an event after the time");
        bool ok;
        if (kind == "down" || kind == "move" || kind == "up") {
            e.kind = kind == "down"
                         ? InputEvent::Kind::PointerDown
                         : (kind == "move" ? InputEvent::Kind::PointerMove : InputEvent::Kind::PointerUp);
            ok = static_cast<bool>(in >> e.position.x >> e.position.y);
        } else if (kind == "keydown" || kind == "keyup") {
            e.kind = kind == "keydown" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            ok = static_cast<bool>(in >> e.key);
        } else {
            throw std::runtime_error("input line " + std::to_string(number) + ": unknown event '" + kind +
                                     "'");
        }
        std::string extra;
        if (!ok || (in >> extra))
            throw std::runtime_error("input line " + std::to_string(number) + ": bad arguments for '" + kind +
                                     "'");
        out.push_back(e);
    }
    return out;
}

void Input::AddSource(std::unique_ptr<InputSource> s) {
    _sources.push_back(std::move(s));
}

void Input::Sample(double now) {
    _down = _up = false;
    _keysDown.clear();
    _keysUp.clear();
    _scratch.clear();
    // Swapping empties the queue before any event is handled, so one queued during the loop below
    // waits for the next call.
    _scratch.swap(_queued);
    for (auto& s : _sources) s->Poll(now, _scratch);
    for (const InputEvent& e : _scratch) {
        if (_recorder) _recorder(e);
        Apply(e);
    }
    _scratch.clear();
}

// Marks are set only when the state really changes: a second down while held is no new press. A
// press and release within one frame set both marks, though the pointer ends up not held.
void Input::Apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerDown:
            _pointer = e.position;
            if (!_held) _down = true;
            _held = true;
            break;
        case InputEvent::Kind::PointerMove:
            _pointer = e.position;
            break;
        case InputEvent::Kind::PointerUp:
            _pointer = e.position;
            if (_held) _up = true;
            _held = false;
            break;
        case InputEvent::Kind::KeyDown:
            // insert reports whether the key was new, so a repeated keydown from a key held down
            // is not counted as another press.
            if (_keys.insert(e.key).second) _keysDown.insert(e.key);
            break;
        case InputEvent::Kind::KeyUp:
            if (_keys.erase(e.key)) _keysUp.insert(e.key);
            break;
    }
}

}  // namespace Pelk
