#pragma once

#include <string>
#include <vector>

#include "platform/fwd.h"

/// Watches the assets folder with the kernel's file notifications (inotify) and, between frames,
/// reloads the running scene when a content file changed: levels, templates, materials, project
/// settings. The level shown is kept (it lives in the progress store). A bad edit keeps the
/// running scene; its load error (file and place) goes to the log and the debug overlay.
class LiveReload {
  public:
    LiveReload(Pelk::Engine& engine, std::string assetsDir);
    ~LiveReload();
    LiveReload(const LiveReload&) = delete;
    LiveReload& operator=(const LiveReload&) = delete;

    /// False when the kernel gave no watch (the game then runs without live reload).
    [[nodiscard]] bool watching() const { return _fd >= 0; }
    /// Reads the notifications that came in; reloads when a content file changed. Call between frames.
    void Poll();
    /// The load error of the last reload tried, empty after a good one.
    [[nodiscard]] const std::string& error() const { return _error; }
    /// Reloads done so far.
    [[nodiscard]] int reloads() const { return _reloads; }

  private:
    void Watch(const std::string& dir);
    void Reload(const std::vector<std::string>& changed);
    void ShowNotice();

    Pelk::Engine& _engine;
    std::string _root;
    int _fd = -1;
    std::vector<std::pair<int, std::string>> _watches;
    std::string _error;
    int _reloads = 0;
};
