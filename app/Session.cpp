#include "app/Session.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/BuildInfo.h"
#include "app/ContentHash.h"
#include "app/ExitCodes.h"
#include "app/LiveReload.h"
#include "app/RunSummary.h"
#include "app/SimulatedPlayer.h"
#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/flow/WrappingAdd.h"
#include "game/play/Autoplay.h"
#include "game/screens/UIManager.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/debug/DebugOverlay.h"
#include "platform/debug/LevelEditor.h"
#include "platform/input/Input.h"
#include "platform/input/Recording.h"
#include "platform/loop/Engine.h"
#include "platform/loop/TickClock.h"
#include "platform/render/RenderModule.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiButton.h"
#include "platform/window/WindowModule.h"

namespace {

using Clock = std::chrono::steady_clock;

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Writes `text` to `path` through a file beside it and a rename, so that a full disk or a crash
/// leaves the old file whole. Empty when written, else why not.
std::string WriteWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return "the disk refused the file";
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return "cannot replace it";
    }
    return {};
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string WithWall(const std::string& line, double wall) {
    char text[32];
    std::snprintf(text, sizeof text, " wall=%.3fs", wall);
    return line + text;
}

/// A tap on a control as a finger makes it, through the engine's input (so a recording keeps it).
void Tap(Pelk::Engine& engine, const Pelk::UiButton& button) {
    const auto* layout = button.GetComponent<Pelk::RectLayout>();
    if (!layout) return;
    Pelk::Rect r = layout->screenRect();
    Pelk::InputEvent e;
    e.position = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    e.kind = Pelk::InputEvent::Kind::PointerDown;
    engine.input().Push(e);
    e.kind = Pelk::InputEvent::Kind::PointerUp;
    engine.input().Push(e);
}

/// Moves on from a decided level to the next as a player would: the next-level control after a
/// win (the prize first when it is offered); after a loss the progress is set to the next level
/// and the retry control pressed. True once a control was pressed.
bool PressOnToNextLevel(int shownNext) {
    if (CurrentGameStatus().result == "success") return Autoplay::PressNextLevel();
    Pelk::UiButton* retry = Autoplay::ReachableRetry();
    if (!retry) return false;
    Pelk::Prefs::SetInt(SaveLoadManager::KEY_LEVEL, shownNext - 1);
    retry->Press();
    return true;
}

/// Keeps the overlay's level editor on the level on screen (a new one after every scene load).
/// True when it opened a level.
bool FollowLevel(Pelk::Engine& engine, Pelk::DebugOverlay& overlay) {
    Level* level = LevelHandler::I ? LevelHandler::I->GetLevel() : nullptr;
    if (!level || overlay.editor().root() == &level->object()) return false;
    std::string name = engine.assets().TemplateNamed(level->object().name);
    if (name.empty()) return false;
    try {
        overlay.editor().Open(level->object(), "templates/" + name + ".json");
    } catch (const std::exception& e) {
        engine.log().Error(std::string("level editor: ") + e.what());
        return false;
    }
    return true;
}

/// How the frames of a run at the display's pace came: how many, the shortest and the longest.
struct FramePace {
    std::int64_t frames = 0;
    double shortest = 0.0;
    double longest = 0.0;
    void Add(double dt) {
        shortest = frames == 0 ? dt : std::min(shortest, dt);
        longest = std::max(longest, dt);
        ++frames;
    }
};

}  // namespace

int PlayGame(const Options& given, const AssetsFolder& assets,
             const std::function<void(const std::string&)>& line) {
    Options o = given;
    Pelk::Recording replay;
    const bool replaying = !o.replay.empty();
    try {
        if (replaying) replay = Pelk::Recording::Parse(ReadFile(o.replay));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pelk-launch: %s: %s\n", o.replay.c_str(), e.what());
        return kExitFailure;
    }
    if (replaying && !replay.complete() && !o.partial)
        std::fprintf(stderr,
                     "pelk-launch: warning: %s is incomplete: it has no 'result' line (cut short?); "
                     "--partial plays it without failing\n",
                     o.replay.c_str());
    const bool framed = replaying && !replay.timed;
    if (framed) {
        o.seed = replay.seed;
        if (!replay.scene.empty()) o.scene = replay.scene;
        o.level = replay.level;
        o.autoplay = replay.autoplay;
        if (replay.screenWidth > 0) {
            o.width = replay.screenWidth;
            o.height = replay.screenHeight;
        }
    }
    const bool levelRun = o.level > 0 || o.levelsFrom > 0;

    bool headless = o.headless || (!HasDisplay() && o.screenshot.empty());
    // What needs a window is refused before playing a minute headless for nothing.
    const char* needsWindow = o.edit       ? "--edit opens the level editor in a window"
                              : o.realTime ? "--real-time plays at a display's pace"
                                           : nullptr;
    if (headless && needsWindow) {
        std::fprintf(stderr,
                     "pelk-launch: %s: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                     needsWindow);
        return kExitUsage;
    }
    if (!o.headless && headless) std::fprintf(stderr, "pelk-launch: no display, running headless\n");

    Pelk::EngineOptions eo;
    eo.headless = headless;
    eo.assetsDir = assets.path;
    eo.dataDir = o.dataDir;
    // A chosen level plays on a scratch store: the saved progress stays as it was.
    eo.inMemoryPrefs = levelRun && o.dataDir.empty();
    eo.seed = o.seed;
    eo.locale = o.locale;
    eo.analyticsConsent = o.analyticsConsent;
    eo.appVersion = kPelkVersion;
    eo.appCommit = kPelkCommit;
    eo.screenWidth = o.width;
    eo.screenHeight = o.height;
    const char* verbose = std::getenv("PELK_VERBOSE");
    eo.verboseLog = o.verbose || (verbose && *verbose && std::string(verbose) != "0");

    auto wallStart = Clock::now();
    try {
        GameManager::ResetForTests();
        Pelk::Engine engine(eo);
        engine.log().Write("pelk-launch " + std::string(kPelkVersion) + ": assets from " + assets.path +
                           " (" + assets.from + ")");
        Pelk::InstallDefaultModules(engine);
        // A headless run asked for a screenshot draws that one frame offscreen: no display needed.
        if (headless && !o.screenshot.empty()) {
            try {
                Pelk::InstallOffscreenRender(engine);
            } catch (const std::runtime_error& e) {
                std::fprintf(stderr, "pelk-launch: no screenshot: cannot draw offscreen: %s\n", e.what());
                return kExitFailure;
            }
        }
        RegisterGameComponents();
        // The outbox drains to the studio when an endpoint is set; on its own thread, whatever the network
        // does.
        std::unique_ptr<Pelk::AnalyticsUploader> uploader;
        const std::string& outbox = Pelk::DeviceServices::Current().analytics().path();
        Pelk::AnalyticsUploadSettings upload;
        upload.endpoint = o.analyticsUrl.empty() ? engine.settings().analyticsUrl : o.analyticsUrl;
        if (!upload.endpoint.empty() && !outbox.empty())
            uploader = std::make_unique<Pelk::AnalyticsUploader>(outbox, upload, [](std::string_view text) {
                std::fprintf(stderr, "pelk-launch: %.*s\n", static_cast<int>(text.size()), text.data());
            });
        if (o.simulatedPlayerTo > 0)
            engine.AddModule(std::make_unique<SimulatedPlayer>(engine, o.simulatedPlayerTo,
                                                               static_cast<unsigned>(o.seed)));
        const int firstLevel = o.levelsFrom > 0 ? o.levelsFrom : o.level;
        if (firstLevel > 0) Pelk::Prefs::SetInt(SaveLoadManager::KEY_LEVEL, firstLevel - 1);

        Pelk::Recording record;
        if (!o.record.empty() || (framed && !replay.contentHash.empty())) {
            std::string hash = ContentHash(assets.path);
            if (framed && !replay.contentHash.empty() && hash != replay.contentHash)
                std::fprintf(
                    stderr,
                    "pelk-launch: warning: %s was recorded on other content (%s, these assets are %s); "
                    "it may play out differently\n",
                    o.replay.c_str(), replay.contentHash.c_str(), hash.c_str());
            record.contentHash = hash;
        }

        std::string scene = o.scene;
        if (scene.empty()) scene = engine.assets().HasScene("Game") ? "Game" : "Demo";
        engine.LoadSceneNow(scene);
        if (!o.inputScript.empty())
            engine.input().AddSource(
                std::make_unique<Pelk::ScriptedInput>(Pelk::ScriptedInput::Parse(ReadFile(o.inputScript))));
        if (replaying) {
            engine.input().AddSource(Pelk::MakeInputSource(replay));
            // A replay plays its recording alone: the device's pointer (one that enters the window
            // as it opens, say) must not move its aim.
            if (auto* window = Pelk::WindowModule::Of(engine)) window->FeedDeviceInput(false);
        }

        if (!o.record.empty()) {
            record.seed = o.seed;
            record.scene = scene;
            record.level = WrappingAdd(SaveLoadManager::GetLevel(), 1);
            record.screenWidth = o.width;
            record.screenHeight = o.height;
            record.autoplay = o.autoplay;
            // Autoplay's presses come again on replay: only the others are kept.
            if (!o.autoplay)
                engine.input().SetRecorder([&](const Pelk::InputEvent& e) {
                    record.events.push_back({engine.frameCount() - 1, e});
                });
        }

        RunSummary summary(engine, o.autoplay);
        // The picture ends the run unless a time limit was given.
        if (!o.screenshot.empty()) summary.ScreenshotAt(o.screenshot, o.screenshotAt, o.seconds <= 0.0);

        const float frame = 1.0f / 60.0f;
        double limit = o.seconds > 0.0 ? o.seconds : (headless ? 60.0 : 0.0);
        // A screenshot the run would never reach is refused before playing it.
        if (!o.screenshot.empty() && !(std::isfinite(o.screenshotAt) && o.screenshotAt >= 0.0 &&
                                       (limit <= 0.0 || o.screenshotAt <= limit))) {
            std::fprintf(stderr,
                         "pelk-launch: no screenshot: --at %g is not a time within the run (0 to %g s)\n",
                         o.screenshotAt, limit > 0.0 ? limit : HUGE_VAL);
            return kExitFailure;
        }

        // A chosen level starts at once in a window too: its play control is tapped when it takes taps.
        // A recording ends with its level's outcome (unless it waits for a screenshot).
        const bool endAtOutcome = !o.record.empty() && o.screenshot.empty();
        bool tapPlay = levelRun && !o.autoplay && !replaying && o.inputScript.empty();
        // A row of levels: each gets its line and its own time limit.
        int level = firstLevel;
        bool decided = false;
        double levelStart = 0.0;
        auto levelWall = Clock::now();

        // In a window the game follows edits of its content; headless runs play what they started with.
        std::unique_ptr<LiveReload> reload;
        if (!headless && !replaying) reload = std::make_unique<LiveReload>(engine, assets.path);

        // A replay at the display's pace runs the ticks its recorded frames gave, and no more.
        const bool paced = framed && o.realTime;
        std::int64_t lastTick = INT64_MAX;
        if (paced) {
            const Pelk::ProjectSettings& s = engine.settings();
            Pelk::TickClock ticks;
            lastTick = 0;
            for (float t : replay.frameTimes) lastTick += ticks.Add(t, s.tickTimestep, s.maximumDeltaTime);
        }
        FramePace pace;

        bool editShown = false, editStarted = false;
        auto last = Clock::now();
        std::size_t replayFrame = 0;
        while (!engine.quitRequested()) {
            float dt = frame;
            if (paced) {
                if (engine.frameCount() >= lastTick) break;
                auto now = Clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
                pace.Add(dt);
            } else if (framed) {
                if (replayFrame >= replay.frameTimes.size()) break;
                dt = replay.frameTimes[replayFrame++];
            } else if (!headless) {
                // A frame shorter than a recording may hold is waited out: the display gains nothing.
                auto now = Clock::now();
                const auto shortest = std::chrono::duration<float>(Pelk::Recording::kMinFrameSeconds);
                if (now - last < shortest) {
                    std::this_thread::sleep_until(last +
                                                  std::chrono::duration_cast<Clock::duration>(shortest));
                    now = Clock::now();
                }
                dt = std::min(std::chrono::duration<float>(now - last).count(),
                              Pelk::Recording::kMaxFrameSeconds);
                last = now;
            }
            if (!o.record.empty()) record.frameTimes.push_back(dt);
            engine.Advance(dt, lastTick);
            summary.AfterFrame();
            if (reload) reload->Poll();
            if (auto* render = headless ? nullptr : Pelk::RenderModule::Of(engine)) {
                if (o.edit && !editShown) {
                    render->ShowDebugOverlay(true);
                    editShown = true;
                }
                Pelk::DebugOverlay* overlay = render->debugOverlay();
                if (overlay) FollowLevel(engine, *overlay);
                // Edit mode starts once the menu has faded in over the level.
                if (overlay && overlay->editor().open() && o.edit && !editStarted && engine.time() >= 0.25) {
                    // Opened on its first part, ready to move it.
                    editStarted = true;
                    overlay->SetEditMode(true);
                    auto& parts = overlay->editor().root()->children();
                    for (auto& part : parts)
                        if (part->name.find("Gate") != std::string::npos) {
                            overlay->Select(part.get());
                            break;
                        }
                }
            }
            if (tapPlay && UIManager::I && Autoplay::Reachable(UIManager::I->GetButtons().play.Get())) {
                Tap(engine, *UIManager::I->GetButtons().play);
                tapPlay = false;
            }

            if (o.levelsFrom > 0) {
                bool timedOut = engine.unscaledTime() - levelStart >= limit;
                if (!decided && (summary.finished() || timedOut)) {
                    line(WithWall(summary.Line(), Seconds(levelWall)));
                    decided = true;
                    if (level >= o.levelsTo || timedOut) break;
                }
                if (decided && PressOnToNextLevel(level + 1)) {
                    ++level;
                    decided = false;
                    levelStart = engine.unscaledTime();
                    levelWall = Clock::now();
                    if (auto* autoplay = engine.Module<Autoplay>()) autoplay->Restart();
                }
                continue;
            }
            if (framed) continue;
            if (summary.finished() || (endAtOutcome && CurrentGameStatus().finished)) break;
            // A screenshot asked for in the last frame is drawn in one more.
            if (limit > 0.0 && engine.unscaledTime() >= limit && !summary.ScreenshotDrawing()) break;
        }
        // What the run reported goes out before the program ends, if the store answers soon.
        // The session's end goes with this run's last upload rather than with the next start's.
        Pelk::Analytics::SessionEnded();
        if (uploader) (void)uploader->Drain(std::chrono::seconds(3));
        std::string lastLine = summary.Line();
        if (o.levelsFrom == 0) line(WithWall(lastLine, Seconds(wallStart)));

        int code = kExitOk;
        if (std::string why = summary.ScreenshotError(); !why.empty()) {
            std::fprintf(stderr, "pelk-launch: no screenshot: %s\n", why.c_str());
            code = kExitFailure;
        }
        if (paced)
            std::fprintf(stderr,
                         "pelk-launch: played at the display's pace: %lld frames for %lld ticks, %.1f to "
                         "%.1f ms a frame\n",
                         static_cast<long long>(pace.frames), static_cast<long long>(engine.frameCount()),
                         pace.shortest * 1e3, pace.longest * 1e3);
        if (replaying && !replay.complete() && !o.partial) code = kExitFailure;
        if (framed && !replay.result.empty() && replay.result != lastLine)
            std::fprintf(stderr, "pelk-launch: warning: the replay ended as '%s', its recording as '%s'\n",
                         lastLine.c_str(), replay.result.c_str());
        if (!o.record.empty()) {
            record.result = lastLine;
            if (std::string why = WriteWhole(o.record, record.Write()); !why.empty()) {
                std::fprintf(stderr, "pelk-launch: cannot write the recording %s: %s\n", o.record.c_str(),
                             why.c_str());
                code = kExitFailure;
            }
        }
        return code;
    } catch (const Pelk::AssetError& e) {
        std::fprintf(stderr, "pelk-launch: %s\n", e.what());
        return kExitBadAssets;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pelk-launch: %s\n", e.what());
        return kExitFailure;
    }
}
