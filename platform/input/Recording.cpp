/*
 * Turns a recorded run into text and back, and makes the input source that plays it. Parse looks
 * at the first real word to tell the two formats apart: a timeline goes through
 * ScriptedInput::Parse, anything else is read one item a line. Write gives out the words and
 * number forms that Parse takes, so the two must change together. MakeInputSource then picks the
 * player by the `timed` flag that Parse set.
 */
#include "platform/input/Recording.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace Pelk {

namespace {

// Every frame's time is kept: a line of a few bytes must not ask for gigabytes. A million frames
// are more than four hours at 60 frames a second.
constexpr std::size_t kMaxRecordedFrames = 1'000'000;

// Parse compares against these same words after `at`, so a changed word must change there too.
const char* KindName(InputEvent::Kind k) {
    switch (k) {
        case InputEvent::Kind::PointerDown:
            return "down";
        case InputEvent::Kind::PointerMove:
            return "move";
        case InputEvent::Kind::PointerUp:
            return "up";
        case InputEvent::Kind::KeyDown:
            return "keydown";
        case InputEvent::Kind::KeyUp:
            return "keyup";
    }
    return "move";
}

/// Shortest text that reads back as the same float.
std::string FloatText(float v) {
    char buf[32];
    // Nine significant digits tell any two floats apart, so the loop has a match by 9 at the
    // latest. 0.5 stops at once as "0.5"; 1/60 fails at 6 and 7 digits and stops at 8 with
    // "0.016666668".
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

// Judges by the first word outside comments: a digit or a point means the timeline, so a leading
// "0.5 down 10 20" does and "pelk-recording 1" does not.
bool StartsTimeline(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string first;
        if (!(in >> first)) continue;
        // The older timeline starts each line with its time.
        return std::isdigit(static_cast<unsigned char>(first[0])) || first[0] == '.';
    }
    // Text with no words at all counts as a timeline; Parse then finds no events in it and reports
    // it as empty.
    return true;
}

}  // namespace

Recording Recording::Parse(const std::string& given) {
    // A copy that went through another system's line endings reads the same.
    std::string text = given;
    // Done before the format is chosen, so both readers get text without carriage returns.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    Recording r;
    if (StartsTimeline(text)) {
        // The frame is a filler 0 here: each event keeps its own time, and `timed` tells
        // MakeInputSource to go by that.
        for (const InputEvent& e : ScriptedInput::Parse(text)) r.events.push_back({0, e});
        if (r.events.empty()) throw std::runtime_error("recording: empty");
        r.timed = true;
        return r;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool header = false;
    std::int64_t lastFrame = 0;
    double playSeconds = 0.0;
    // Captures the line counter by reference, so the message names the line being read when it is
    // called. It always throws; code after a call to it relies on that.
    auto fail = [&](const std::string& why) {
        throw std::runtime_error("recording line " + std::to_string(number) + ": " + why);
    };
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number matches what a text editor shows.
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string key;
        if (!(in >> key)) continue;
        bool ok = true;
        if (key == "pelk-recording") {
            int version = 0;
            ok = static_cast<bool>(in >> version);
            if (ok && version != 1) fail("version " + std::to_string(version) + " is not known");
            header = true;
        } else if (!header) {
            fail("expected 'pelk-recording 1' first");
        } else if (key == "seed") {
            ok = static_cast<bool>(in >> r.seed);
        } else if (key == "content") {
            ok = static_cast<bool>(in >> r.contentHash);
        } else if (key == "scene") {
            ok = static_cast<bool>(in >> r.scene);
        } else if (key == "level") {
            ok = static_cast<bool>(in >> r.level) && r.level >= 0;
        } else if (key == "screen") {
            ok = static_cast<bool>(in >> r.screenWidth >> r.screenHeight) && r.screenWidth > 0 &&
                 r.screenHeight > 0;
        } else if (key == "autoplay") {
            r.autoplay = true;
        } else if (key == "frames") {
            std::int64_t count = 0;
            float seconds = 0.0f;
            // The sign is tested before the cast and the count is capped before the sum, so
            // neither can wrap. The cap is on the total of all `frames` lines: 600,000 followed by
            // 500,000 is refused at the second.
            ok = static_cast<bool>(in >> count >> seconds) && count > 0 &&
                 static_cast<std::uint64_t>(count) <= kMaxRecordedFrames &&
                 r.frameTimes.size() + static_cast<std::size_t>(count) <= kMaxRecordedFrames;
            // Written as a negated range so that a NaN, which fails every comparison, is refused
            // as well.
            if (ok && !(seconds >= kMinFrameSeconds && seconds <= kMaxFrameSeconds))
                fail("a frame of " + FloatText(seconds) + " s is outside " + FloatText(kMinFrameSeconds) +
                     " to " + FloatText(kMaxFrameSeconds) + " s");
            playSeconds += static_cast<double>(count) * static_cast<double>(seconds);
            // A second limit beside the frame count: frames of 1 s reach this one first, after
            // 3,600 of them, while a million frames of 1 ms are only about 1,000 s and meet the
            // count first.
            if (ok && playSeconds > kMaxPlaySeconds)
                fail("the frames add up to more than " + std::to_string(static_cast<int>(kMaxPlaySeconds)) +
                     " s of play");
            // A refused count must not get here: a negative one cast to size_t would ask for an
            // enormous vector.
            if (ok) r.frameTimes.insert(r.frameTimes.end(), static_cast<std::size_t>(count), seconds);
        } else if (key == "at") {
            Event e;
            std::string kind;
            // Several events may share a frame, but a frame may not go back, since RecordedInput
            // stops at the first event that is not due yet. As `lastFrame` starts at 0, negative
            // frames are refused too.
            ok = static_cast<bool>(in >> e.frame >> kind) && e.frame >= lastFrame;
            if (!ok) fail("expected 'at FRAME EVENT' with frames in order");
            if (kind == "down" || kind == "move" || kind == "up") {
                e.event.kind = kind == "down" ? InputEvent::Kind::PointerDown
                                              : (kind == "move" ? InputEvent::Kind::PointerMove
                                                                : InputEvent::Kind::PointerUp);
                ok = static_cast<bool>(in >> e.event.position.x >> e.event.position.y);
            } else if (kind == "keydown" || kind == "keyup") {
                e.event.kind = kind == "keydown" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                ok = static_cast<bool>(in >> e.event.key);
            } else {
                fail("unknown event '" + kind + "'");
            }
            lastFrame = e.frame;
            r.events.push_back(e);
        } else if (key == "result") {
            // The summary is the rest of the line, spaces included, so it skips the check for
            // extra words below. A '#' in it has already cut it short.
            std::getline(in >> std::ws, r.result);
            continue;
        } else {
            fail("unknown item '" + key + "'");
        }
        std::string extra;
        // One check for every item above: "frames 10" fails for its lacking length, "seed 5 6" for
        // the word too many.
        if (!ok || (in >> extra)) fail("bad values for '" + key + "'");
    }
    if (!header) throw std::runtime_error("recording: empty");
    return r;
}

// Items at their default are left out, and Parse gives them the same default back. The events must
// be in frame order, and the hash and scene name single words, or Parse will not read the text
// back.
std::string Recording::Write() const {
    std::string out = "pelk-recording 1\n";
    out += "seed " + std::to_string(seed) + "\n";
    if (!contentHash.empty()) out += "content " + contentHash + "\n";
    if (!scene.empty()) out += "scene " + scene + "\n";
    if (level > 0) out += "level " + std::to_string(level) + "\n";
    // An unrecorded size has to be left out, because Parse refuses a screen of 0 by 0.
    if (screenWidth > 0)
        out += "screen " + std::to_string(screenWidth) + " " + std::to_string(screenHeight) + "\n";
    if (autoplay) out += "autoplay\n";
    // Runs of equal frame times, each followed by the events of its frames.
    std::size_t e = 0;
    // `e` lives outside the lambda and only moves forward, so each event is written once however
    // many calls there are.
    auto eventsBefore = [&](std::size_t frame) {
        for (; e < events.size() && static_cast<std::size_t>(events[e].frame) < frame; ++e) {
            const InputEvent& ev = events[e].event;
            out += "at " + std::to_string(events[e].frame) + " " + KindName(ev.kind);
            if (ev.kind == InputEvent::Kind::KeyDown || ev.kind == InputEvent::Kind::KeyUp)
                out += " " + std::to_string(ev.key) + "\n";
            else
                out += " " + FloatText(ev.position.x) + " " + FloatText(ev.position.y) + "\n";
        }
    };
    for (std::size_t i = 0; i < frameTimes.size();) {
        std::size_t j = i;
        while (j < frameTimes.size() && frameTimes[j] == frameTimes[i]) ++j;
        out += "frames " + std::to_string(j - i) + " " + FloatText(frameTimes[i]) + "\n";
        eventsBefore(j);
        i = j;
    }
    // The largest size_t as the bound writes the events still left, or all of them when there are
    // no frame times.
    eventsBefore(static_cast<std::size_t>(-1));
    if (!result.empty()) out += "result " + result + "\n";
    return out;
}

// The time passed in is ignored: progress is a count of polls, so an extra poll would shift the
// events that follow.
void RecordedInput::Poll(double, std::vector<InputEvent>& out) {
    while (_next < _events.size() && _events[_next].frame <= _frame) out.push_back(_events[_next++].event);
    ++_frame;
}

std::unique_ptr<InputSource> MakeInputSource(const Recording& recording) {
    if (recording.timed) {
        std::vector<InputEvent> events;
        for (const auto& e : recording.events) events.push_back(e.event);
        return std::make_unique<ScriptedInput>(std::move(events));
    }
    // The player gets its own copy of the events, so the recording need not outlive it.
    return std::make_unique<RecordedInput>(recording.events);
}

}  // namespace Pelk
