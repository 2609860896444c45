/*
 * Drives one run from its options to its exit code. SetUp reads the recording or input script, has
 * PlanRun turn the options into a plan, then starts the engine, the services and the scene, in
 * that order because the chosen level must be in the store before the scene loads. Step takes a
 * frame's time from the clock and plays it; a quit request, a clock with no more time, a mode or
 * EndsNow ends the run. End uploads, prints the summary and lets the modes finish. Step and End
 * use what SetUp made, so call them only after it returned no exit code.
 */
#include "app/Run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/BuildInfo.h"
#include "app/ContentHash.h"
#include "app/EditModeOpener.h"
#include "app/ExitCodes.h"
#include "app/LevelRow.h"
#include "app/LiveReload.h"
#include "app/PlayTapper.h"
#include "app/RunRecorder.h"
#include "app/RunSummary.h"
#include "app/SimulatedPlayer.h"
#include "game/GameComponents.h"
#include "game/flow/SaveLoadManager.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/AnalyticsUploader.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/PrefsStore.h"
#include "platform/window/WindowModule.h"

namespace {

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// An empty PELK_VERBOSE or the value 0 leaves the choice to the option; another value turns the
// verbose log on.
bool Verbose(const Options& o) {
    const char* verbose = std::getenv("PELK_VERBOSE");
    return o.verbose || (verbose && *verbose && std::string(verbose) != "0");
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Whether a text starts as a recording written by --record does (its first word past comments).
bool IsRecording(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        if (word[0] != '#') return word == "pelk-recording";
        // Drops the rest of the comment line, with word as a scratch buffer. For a first line '#
        // by hand' the loop reads '#', skips 'by hand' and judges the first word of the next line.
        std::getline(in, word);
    }
    // Empty text, or nothing but comments, is no recording.
    return false;
}

}  // namespace

Run::Run(Options options, AssetsFolder assets, std::function<void(const std::string&)> line)
    : _options(std::move(options)), _assets(std::move(assets)), _line(std::move(line)) {}

// Defined here, where the types that the header only declares are complete: unique_ptr needs that
// to delete them. Members are destroyed in reverse order, so the modes, the reload and the
// summary, which were built on the engine, go before it.
Run::~Run() = default;

std::optional<int> Run::SetUp() {
    const Options& o = _options;
    try {
        if (!o.replay.empty()) _replay = Pelk::Recording::Parse(ReadFile(o.replay));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pelk-launch: %s: %s\n", o.replay.c_str(), e.what());
        return kExitFailure;
    }
    if (!o.inputScript.empty()) {
        try {
            _inputText = ReadFile(o.inputScript);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pelk-launch: %s\n", e.what());
            return kExitFailure;
        }
        if (IsRecording(_inputText)) {
            std::fprintf(stderr, "pelk-launch: %s is a recording: use --replay %s\n", o.inputScript.c_str(),
                         o.inputScript.c_str());
            return kExitUsage;
        }
    }
    // Only warns: PlanRun sets failIncomplete for the same case, and End then returns the failure
    // code after the frames were played.
    if (_replay && !_replay->complete() && !o.partial)
        std::fprintf(stderr,
                     "pelk-launch: warning: %s is incomplete: it has no 'result' line (cut short?); "
                     "--partial plays it without failing\n",
                     o.replay.c_str());
    _plan = PlanRun(o, _replay ? &*_replay : nullptr, HasDisplay());
    if (!_plan.refusal.empty()) {
        std::fprintf(stderr, "pelk-launch: %s\n", _plan.refusal.c_str());
        return _plan.refusalCode;
    }
    if (_plan.noDisplay) std::fprintf(stderr, "pelk-launch: no display, running headless\n");

    StartEngine();
    // A headless run asked for a screenshot draws that one frame offscreen: no display needed.
    if (_plan.offscreenShot) {
        try {
            Pelk::InstallOffscreenRender(*_engine);
        } catch (const std::runtime_error& e) {
            std::fprintf(stderr, "pelk-launch: no screenshot: cannot draw offscreen: %s\n", e.what());
            return kExitFailure;
        }
    }
    RegisterGameComponents();
    StartServices();
    StartScene();
    return std::nullopt;
}

void Run::StartEngine() {
    Pelk::EngineOptions eo;
    eo.headless = _plan.headless;
    eo.assetsDir = _assets.path;
    eo.dataDir = _options.dataDir;
    eo.inMemoryPrefs = _plan.scratchStore;
    eo.seed = _plan.seed;
    eo.locale = _options.locale;
    eo.analyticsConsent = _options.analyticsConsent;
    // Only a player at the window is asked; a replay, autoplay, script or chosen level plays on
    // unasked.
    eo.askAnalyticsConsent = !_plan.headless && !_replay && !_plan.autoplay && !_plan.tapPlay &&
                             _options.inputScript.empty() && _options.simulatedPlayerTo == 0 &&
                             _options.screenshot.empty();
    eo.appVersion = kPelkVersion;
    eo.appCommit = kPelkCommit;
    eo.screenWidth = _plan.width;
    eo.screenHeight = _plan.height;
    eo.verboseLog = Verbose(_options);
    // Taken again just before the engine is built, so the wall time printed by End covers the
    // engine's start and the scene's loading but not the reading of the input files.
    _wallStart = std::chrono::steady_clock::now();
    _engine = std::make_unique<Pelk::Engine>(eo);
    _engine->log().Write("pelk-launch " + std::string(kPelkVersion) + ": assets from " + _assets.path + " (" +
                         _assets.from + ")");
    Pelk::InstallDefaultModules(*_engine);
}

void Run::StartServices() {
    // The outbox drains to the studio when an endpoint is set; on its own thread, whatever the
    // network does.
    const std::string& outbox = Pelk::DeviceServices::Current().analytics().path();
    Pelk::AnalyticsUploadSettings upload;
    upload.endpoint =
        _options.analyticsUrl.empty() ? _engine->settings().analyticsUrl : _options.analyticsUrl;
    upload.caFile = _options.analyticsCa;
    upload.passwordFile = _options.analyticsPasswordFile;
    // With no endpoint, or an outbox without a path, no uploader is made and End skips its drain.
    if (!upload.endpoint.empty() && !outbox.empty())
        _uploader = std::make_unique<Pelk::AnalyticsUploader>(outbox, upload, [](std::string_view text) {
            std::fprintf(stderr, "pelk-launch: %.*s\n", static_cast<int>(text.size()), text.data());
        });
    if (_options.simulatedPlayerTo > 0)
        _engine->AddModule(std::make_unique<SimulatedPlayer>(*_engine, _options.simulatedPlayerTo,
                                                             static_cast<unsigned>(_plan.seed)));
    // Levels count from 1 in the plan and from 0 in the store: level 5 is stored as 4. This has to
    // precede StartScene, where RunRecorder reads the level back from the store. A first level of
    // 0 leaves the saved one alone.
    if (_plan.firstLevel > 0) Pelk::Prefs::SetInt(SaveLoadManager::KEY_LEVEL, _plan.firstLevel - 1);
}

// Reads _replay unchecked, so call it only during a replay.
void Run::WarnOnOtherContent() {
    const std::string hash = ContentHash(_assets.path);
    if (hash == _replay->contentHash) return;
    std::fprintf(stderr,
                 "pelk-launch: warning: %s was recorded on other content (%s, these assets are %s); it may "
                 "play out differently\n",
                 _options.replay.c_str(), _replay->contentHash.c_str(), hash.c_str());
}

void Run::StartScene() {
    Pelk::Engine& engine = *_engine;
    const bool framed = _replay && !_replay->timed;
    if (framed && !_replay->contentHash.empty()) WarnOnOtherContent();
    // Computed only when recording, and before the scene loads; edits picked up later by live
    // reload do not change it.
    const std::string hash = _options.record.empty() ? std::string() : ContentHash(_assets.path);

    // Written back to the plan because RunRecorder copies the scene's name from there.
    if (_plan.scene.empty()) _plan.scene = engine.assets().HasScene("Game") ? "Game" : "Demo";
    engine.LoadSceneNow(_plan.scene);
    if (!_options.inputScript.empty())
        engine.input().AddSource(
            std::make_unique<Pelk::ScriptedInput>(Pelk::ScriptedInput::Parse(_inputText)));
    if (_replay) {
        engine.input().AddSource(Pelk::MakeInputSource(*_replay));
        // A replay plays its recording alone: the device's pointer (one that enters the window as
        // it opens, say) must not move its aim.
        if (auto* window = Pelk::WindowModule::Of(engine)) window->FeedDeviceInput(false);
    }
    if (!_options.record.empty())
        _modes.push_back(std::make_unique<RunRecorder>(engine, _plan, _options.record, hash));

    // Made before the modes below because LevelRow takes a reference to it.
    _summary = std::make_unique<RunSummary>(engine, _plan.autoplay);
    // The picture ends the run unless a time limit was given.
    if (!_options.screenshot.empty())
        _summary->ScreenshotAt(_options.screenshot, _options.screenshotAt, _options.seconds <= 0.0);
    if (_plan.followLevel) _modes.push_back(std::make_unique<EditModeOpener>(engine, _plan.edit));
    if (_plan.tapPlay) _modes.push_back(std::make_unique<PlayTapper>(engine));
    if (_plan.ending == Ending::RowsEnd)
        _modes.push_back(std::make_unique<LevelRow>(engine, *_summary, _plan.firstLevel, _plan.lastLevel,
                                                    _plan.limit, _line));
    // In a window the game follows edits of its content; headless runs play what they started with.
    if (_plan.liveReload) _reload = std::make_unique<LiveReload>(engine, _assets.path);
    _clock.emplace(_plan.pacing, engine.settings(), _replay ? _replay->frameTimes : std::vector<float>{});
}

bool Run::Step() {
    if (_engine->quitRequested()) return false;
    std::optional<float> dt = _clock->Next(_engine->frameCount());
    if (!dt) return false;
    // RunRecorder keeps this dt, so a recording holds the same times the engine is advanced by.
    for (auto& mode : _modes) mode->BeforeFrame(*dt);
    _engine->Advance(*dt, _clock->lastTick());
    _summary->AfterFrame();
    if (_reload) _reload->Poll();
    // The first mode to return false ends the run at once; modes after it miss this AfterFrame,
    // though End still reaches them.
    for (auto& mode : _modes)
        if (!mode->AfterFrame()) return false;
    return !EndsNow();
}

bool Run::EndsNow() {
    // These two end elsewhere in Step: a row through its mode, a recording when the clock has no
    // more frame times. The time limit below is not applied to them.
    if (_plan.ending == Ending::RowsEnd || _plan.ending == Ending::RecordingsEnd) return false;
    if (_summary->finished()) return true;
    if (_plan.ending == Ending::Outcome && CurrentGameStatus().finished) return true;
    // A screenshot asked for in the last frame is drawn in one more.
    return _plan.limit > 0.0 && _engine->unscaledTime() >= _plan.limit && !_summary->ScreenshotDrawing();
}

int Run::End() {
    // What the run reported goes out before the program ends, if the store answers soon.
    // The session's end goes with this run's last upload rather than with the next start's.
    Pelk::Analytics::SessionEnded();
    // Drain is given three seconds; its result is dropped, so a failed upload leaves the exit code
    // alone.
    if (_uploader) (void)_uploader->Drain(std::chrono::seconds(3));
    // Kept without the wall time, which differs from run to run, because it is compared with the
    // recording's result below and handed to the modes, where RunRecorder stores it.
    const std::string lastLine = _summary->Line();
    if (_plan.ending != Ending::RowsEnd) _line(WithWall(lastLine, _wallStart));

    int code = kExitOk;
    if (std::string why = _summary->ScreenshotError(); !why.empty()) {
        std::fprintf(stderr, "pelk-launch: no screenshot: %s\n", why.c_str());
        code = kExitFailure;
    }
    if (_plan.pacing == Pacing::Paced) {
        // The pace is in seconds, so the factor 1e3 prints 0.0167 as 16.7 ms.
        const FrameClock::Pace& pace = _clock->pace();
        std::fprintf(stderr,
                     "pelk-launch: played at the display's pace: %lld frames for %lld ticks, %.1f to %.1f ms "
                     "a frame\n",
                     static_cast<long long>(pace.frames), static_cast<long long>(_engine->frameCount()),
                     pace.shortest * 1e3, pace.longest * 1e3);
    }
    if (_plan.failIncomplete) code = kExitFailure;
    // An empty result leaves nothing to compare. A difference is only warned about and does not
    // touch the exit code.
    if (_plan.ending == Ending::RecordingsEnd && !_replay->result.empty() && _replay->result != lastLine)
        std::fprintf(stderr, "pelk-launch: warning: the replay ended as '%s', its recording as '%s'\n",
                     lastLine.c_str(), _replay->result.c_str());
    // No early exit: one mode's failure must not keep another, such as RunRecorder, from writing
    // its file.
    for (auto& mode : _modes)
        if (!mode->End(lastLine)) code = kExitFailure;
    return code;
}
