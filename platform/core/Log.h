#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Pelk {

/// The debug log: lines to standard error, kept in memory when capturing (tests), plus the
/// one-frame diagnostic lines that the renderer draws and then drops.
class Log {
  public:
    /// `echo`: lines go to standard error; `capture`: they are kept for lines() as well.
    Log(bool echo, bool capture) : _echo(echo), _capture(capture) {}

    /// A line as it stands, one line of text without its newline.
    void Write(std::string_view line);
    /// A diagnostic line: kept like the others, shown on standard error only when verbose.
    void Debug(std::string_view line);
    ///@{
    /// A line written with the prefix "warning: " or "error: ".
    void Warning(std::string_view line);
    void Error(std::string_view line);
    ///@}

    /// Every line written since the last Clear (only while capturing).
    [[nodiscard]] const std::vector<std::string>& lines() const { return _lines; }
    /// How many captured lines equal `line` exactly.
    [[nodiscard]] int Count(std::string_view line) const;
    /// Whether a captured line contains `part`.
    [[nodiscard]] bool Contains(std::string_view part) const;
    /// Drops the captured lines.
    void Clear() { _lines.clear(); }
    /// Turns writing to standard error on or off.
    void SetEcho(bool echo) { _echo = echo; }
    /// Shows Debug lines on standard error too (when echoing).
    void SetVerbose(bool verbose) { _verbose = verbose; }

    /// A line segment in world space, drawn for one frame by the debug overlay.
    struct DebugLine {
        ///@{
        /// Its ends, in world coordinates (metres).
        Vector3 from;
        Vector3 to;
        ///@}
        /// Its colour.
        Color color;
    };
    /// A line in world space drawn for this frame only.
    void DrawLine(Vector3 from, Vector3 to, Color color = Color::white()) {
        _debugLines.push_back({from, to, color});
    }
    /// A line from `from` to `from + dir` drawn for this frame only.
    void DrawRay(Vector3 from, Vector3 dir, Color color = Color::white()) {
        DrawLine(from, from + dir, color);
    }
    /// This frame's lines, for the overlay to draw.
    [[nodiscard]] const std::vector<DebugLine>& debugLines() const { return _debugLines; }
    /// Drops this frame's lines (the frame loop does, after drawing).
    void ClearDebugLines() { _debugLines.clear(); }

  private:
    void Emit(std::string_view prefix, std::string_view line);
    bool _echo;
    bool _capture;
    bool _verbose = false;
    std::vector<std::string> _lines;
    std::vector<DebugLine> _debugLines;
};

/// The debug log as game code calls it.
struct Debug {
    /// A diagnostic line (Log::Debug): a plain run does not show it.
    static void Log(std::string_view line);
    ///@{
    /// Log::Warning, Log::Error, Log::DrawLine and Log::DrawRay of the current engine.
    static void LogWarning(std::string_view line);
    static void LogError(std::string_view line);
    static void DrawLine(Vector3 from, Vector3 to, Color color = Color::white());
    static void DrawRay(Vector3 from, Vector3 dir, Color color = Color::white());
    ///@}
};

}  // namespace Pelk
