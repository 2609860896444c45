/*
 * Joins each log line with its prefix once, sends it to standard error, to memory or to both, and
 * answers searches over the lines kept. The static calls look up the log anew each time, so their
 * output follows whichever engine is current.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/EngineContext.h"

namespace Pelk {

void Log::Emit(std::string_view prefix, std::string_view line) {
    std::string text;
    text.reserve(prefix.size() + line.size());
    text.append(prefix).append(line);
    // Printed before the move below empties `text` of its usable value; the joined string also
    // ends in the null that %s needs and a string_view may lack.
    if (_echo) std::fprintf(stderr, "%s\n", text.c_str());
    if (_capture) _lines.push_back(std::move(text));
}

void Log::Write(std::string_view line) {
    Emit("", line);
}
void Log::Debug(std::string_view line) {
    if (_verbose) {
        Emit("", line);
    } else if (_capture) {
        // Skips Emit, which could echo the line, yet Count and Contains still find it.
        _lines.emplace_back(line);
    }
}
void Log::Warning(std::string_view line) {
    Emit("warning: ", line);
}
void Log::Error(std::string_view line) {
    Emit("error: ", line);
}

int Log::Count(std::string_view line) const {
    // Prefixes count as part of the line: after a single Warning("low") in an empty log,
    // Count("low") is 0 and Count("warning: low") is 1.
    return static_cast<int>(std::count(_lines.begin(), _lines.end(), line));
}

bool Log::Contains(std::string_view part) const {
    // An empty `part` is found in any line, so the result is then false only when nothing is
    // captured.
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

void Debug::Log(std::string_view line) {
    EngineContext::Current().log->Debug(line);
}
void Debug::LogWarning(std::string_view line) {
    EngineContext::Current().log->Warning(line);
}
void Debug::LogError(std::string_view line) {
    EngineContext::Current().log->Error(line);
}
void Debug::DrawLine(Vector3 from, Vector3 to, Color color) {
    EngineContext::Current().log->DrawLine(from, to, color);
}
void Debug::DrawRay(Vector3 from, Vector3 dir, Color color) {
    EngineContext::Current().log->DrawRay(from, dir, color);
}

}  // namespace Pelk
