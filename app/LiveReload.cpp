/*
 * Watches the assets folder through inotify and reloads the current scene when files in it change.
 * Poll drains the waiting events into one list of changed paths and hands it to Reload, which
 * tries the new content on a scratch store before it touches the engine. A failure is kept as
 * text, which Poll passes to the overlay until a later reload succeeds.
 */
#include "app/LiveReload.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "game/flow/GameManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/debug/DebugOverlay.h"
#include "platform/loop/Engine.h"
#include "platform/render/RenderModule.h"

namespace fs = std::filesystem;

namespace {

// IN_CLOSE_WRITE reports a file once its writer closes it; IN_MOVED_TO catches programs that save
// to a scratch file and rename it into place.
constexpr std::uint32_t kChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;

/// Files whose change means nothing to the running scene: recorded runs, editors' scratch files.
bool Ignored(const std::string& rel) {
    if (rel.rfind("inputs/", 0) == 0) return true;
    std::string name = fs::path(rel).filename().string();
    return name.empty() || name[0] == '.' || name.back() == '~' || name.find(".swp") != std::string::npos ||
           name.find(".saving") != std::string::npos;
}

}  // namespace

LiveReload::LiveReload(Pelk::Engine& engine, std::string assetsDir)
    : _engine(engine), _root(std::move(assetsDir)) {
    // Non-blocking, so that the read in Poll returns at once when no event waits, instead of
    // holding up the caller.
    _fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (_fd < 0) {
        _engine.log().Warning("live reload: no file notifications (" + std::string(std::strerror(errno)) +
                              ")");
        return;
    }
    // An inotify watch covers one folder and not those below it, so each subfolder gets its own.
    Watch(_root);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(_root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) Watch(it->path().string());
}

LiveReload::~LiveReload() {
    if (_fd >= 0) close(_fd);
}

void LiveReload::Watch(const std::string& dir) {
    int wd = inotify_add_watch(_fd, dir.c_str(), kChanges | IN_ONLYDIR);
    // The root is stored as ".", which Poll turns into an empty prefix. A folder that cannot be
    // watched is left out.
    if (wd >= 0) _watches.emplace_back(wd, fs::relative(dir, _root).generic_string());
}

void LiveReload::Poll() {
    if (_fd < 0) return;
    std::vector<std::string> changed;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        ssize_t n = read(_fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            // Events vary in size: len counts the name with its padding, so this lands exactly on
            // the next one.
            p += sizeof(inotify_event) + e->len;
            std::string dir;
            // The search does not stop at the first match, so the latest entry wins. A folder
            // renamed inside the tree keeps its watch number and is added again under its new
            // name, which is then the one used.
            for (const auto& [wd, rel] : _watches)
                if (wd == e->wd) dir = rel == "." ? "" : rel + "/";
            std::string rel = dir + (e->len ? e->name : "");
            // A new folder is watched too, so files saved into it are seen.
            if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO))) Watch(_root + "/" + rel);
            if (!(e->mask & IN_ISDIR) && !Ignored(rel)) changed.push_back(rel);
        }
    }
    // All events drained above share one reload, so saving several files together does not load
    // the scene once for each.
    if (!changed.empty()) Reload(changed);
    ShowNotice();
}

void LiveReload::Reload(const std::vector<std::string>& changed) {
    // Copied, because the name is still needed after the load replaces the active scene.
    const std::string scene = _engine.activeScene().name();
    try {
        // Everything is read afresh into a scratch store first: a bad file stops here, with the
        // running scene untouched.
        bool settings = false;
        for (const auto& rel : changed) settings = settings || rel == "project.json";
        // The result is dropped; the call is there to throw on a bad file before anything changes.
        if (settings) (void)Pelk::ProjectSettings::Load(_root + "/project.json");
        Pelk::AssetStore trial(_root);
        for (const auto& rel : changed) {
            fs::path p(rel);
            // Tries the changed templates even if the scene does not use them:
            // "templates/Gate.json" is loaded as "Gate". A deleted file is skipped, as there is
            // nothing left to read.
            if (p.parent_path() == "templates" && p.extension() == ".json" && fs::exists(_root + "/" + rel))
                (void)trial.Template(p.stem().string());
        }
        {
            // Lives in its own block, so the trial scene is gone before the running one is
            // replaced.
            Pelk::Scene check(scene, false);
            trial.BuildScene(scene, check);
        }
        if (settings) _engine.ReloadSettings();
        _engine.assets().Forget();
        // The reloaded level starts Idle, as in a fresh run: the flags outlive scene loads.
        GameManager::canStart = false;
        GameManager::isRunning = false;
        _engine.LoadSceneNow(scene);
        // Cleared only once the load has succeeded, so the notice of an earlier failure stays up
        // until then.
        _error.clear();
        ++_reloads;
        _engine.log().Write("live reload: " + changed.front() + (changed.size() > 1 ? " and more" : "") +
                            " changed, scene \"" + scene + "\" reloaded");
    } catch (const std::exception& e) {
        _error = e.what();
        _engine.log().Error("live reload: kept the running scene: " + _error);
    }
}

void LiveReload::ShowNotice() {
    auto* render = Pelk::RenderModule::Of(_engine);
    Pelk::DebugOverlay* overlay = render ? render->debugOverlay() : nullptr;
    if (!overlay) return;
    std::string text = _error.empty() ? std::string() : "Reload failed: " + _error;
    // An empty text takes the notice away; the comparison skips the call when nothing has changed.
    if (overlay->notice() != text) overlay->SetNotice(text);
}
