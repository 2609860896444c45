// The view audit: replays every level's recorded input offscreen at a phone's screen sizes and
// measures, frame by frame, what the player sees: labels covering each other, labels against what
// is drawn behind them, the finish zone's floor in view during the landings, the waiting row and
// the launcher on screen, and the failing throw's path below the fail panel's card. Writes a page
// (docs/view-audit.md) with the worst frame of each measure and its thumbnail; with --check it
// exits 1 when a measure misses its target.
//
//   view_audit [--levels A-B] [--sizes 540x960,1080x2400] [--draw-every N] [--page FILE]
//              [--thumbs DIR] [--check] [--hold MEASURE,...]

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/course/FinishTrigger.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/launch/CharController.h"
#include "game/screens/CameraDirector.h"
#include "game/screens/GameFeel.h"
#include "game/screens/UIManager.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/Recording.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderModule.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiModule.h"

using namespace Pelk;

namespace {

// The targets the game's view is held to.
constexpr float kOverlapMost = 0.10f;
// A label drawn behind with a ratio of 3.0 or more counts as good, and 98 % of the sampled
// label-frames must be good: 99 of 100 passes, 97 of 100 misses. kContrastLeast is a separate
// floor that the single worst label must clear.
constexpr float kContrastGood = 3.0f;
constexpr float kContrastShareLeast = 0.98f;
constexpr float kContrastLeast = 2.0f;
// FinishShare tests 25 points, so each is worth 0.04: 18 in view (0.72) passes and 17 (0.68)
// misses.
constexpr float kFinishLeast = 0.70f;
// The launcher counts as one more member of the row. With nine characters, losing one body gives
// 9/10 and still passes; with eight, losing one gives 8/9, about 0.89, and misses.
constexpr float kCrowdBurstLeast = 0.90f;
// A label fainter than this is not counted as shown; for its contrast, one fading in or out (fainter
// than kReadAlpha) is not counted.
constexpr float kShownAlpha = 0.35f;
// Higher than kShownAlpha on purpose of the two measures: a label at alpha 0.5 enters the overlap
// but not the contrast.
constexpr float kReadAlpha = 0.6f;
// Nor is one whose letters are under this many pixels tall: a speck far off, which nobody reads.
constexpr float kReadPixels = 6.0f;
// A standing character's box: half its shoulders' width and its height (metres).
constexpr float kHalfWidth = 0.3f;
constexpr float kBodyHeight = 1.8f;
// A drawn part fainter than this does not hide what is behind it.
constexpr float kHidingAlpha = 0.35f;

// A screen size in pixels. Its name has the same WxH form that --sizes reads, and also goes into
// the page's headings and the thumbnails' file names.
struct Size {
    int width = 0, height = 0;
    [[nodiscard]] std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

/// The worst value of one measure in a run and the frame it came on (lower is worse unless
/// `higherIsWorse`).
struct Worst {
    bool higherIsWorse = false;
    // False until the first Offer. Until then value and frame mean nothing, so Judge and Cell look
    // at this first.
    bool seen = false;
    float value = 0.0f;
    // Counted from 0 in Audit::Play, one for each Advance of the engine.
    std::int64_t frame = -1;
    // Four bytes a pixel, top row first, thumbWidth x thumbHeight pixels, filled by Audit::Keep.
    // It stays empty when no picture was kept, and Cell then prints the figure alone.
    std::vector<std::uint8_t> thumb;
    int thumbWidth = 0, thumbHeight = 0;
    /// Wants a picture of the frame it just took.
    bool wantsPicture = false;

    // Takes the value if it is the first or strictly worse than the one held, so a tie keeps the
    // earlier frame: 0.9, 0.7, 0.7 offered at frames 10, 20, 30 leaves 0.7 at frame 20. True tells
    // Measure that this frame must be drawn and pictured.
    bool Offer(float v, std::int64_t f) {
        const bool worse = !seen || (higherIsWorse ? v > value : v < value);
        if (!worse) return false;
        seen = true;
        value = v;
        frame = f;
        wantsPicture = true;
        return true;
    }
};

// Starts a measure for which a larger figure is worse, as the label overlap is; a plain Worst
// treats the smaller figure as worse.
Worst Worse() {
    Worst w;
    w.higherIsWorse = true;
    return w;
}

// Everything one replay of a level at one size yields. Audit::Play fills it, Judge compares it
// with the targets, and main keeps it until the page is written.
struct Run {
    int level = 0;
    Size size;
    // True when the engine's autoplay gave the input instead of the level's recording; such a run
    // has no expected outcome.
    bool plainHold = false;
    std::string result;
    /// The recording's own outcome ("success 18"), which the run must end with.
    std::string expected;
    Worst overlap = Worse();
    Worst contrast;
    Worst finish;
    Worst menuCrowd;
    Worst burstCrowd;
    Worst cause;
    // Counts pairs of a label and a frame, not frames: three readable labels on one sampled frame
    // add 3. goodContrastFrames counts the same pairs, so their quotient is the share that Judge
    // checks.
    std::int64_t labelFrames = 0;
    std::int64_t goodContrastFrames = 0;
    std::int64_t finishFrames = 0;
    std::int64_t menuFrames = 0;
    std::int64_t burstFrames = 0;
    std::int64_t failFrames = 0;
    std::int64_t drawnFrames = 0;
    // Taken from the first of a frame's two draws, the one with the letters in.
    int mostDrawCalls = 0;
};

// The area two rectangles have in common; touching edges give 0. Both extents must be tested
// before multiplying: for boxes apart on both axes, say by 2 and 3, the product of -2 and -3 would
// pass for an area of 6.
float Shared(const Rect& a, const Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

// WCAG relative luminance of an sRGB colour (0 to 1 channels).
float Luminance(float r, float g, float b) {
    auto lin = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
}

// The order of the arguments does not matter. Equal luminances give 1, and white on black gives
// 1.05 / 0.05 = 21, the most there can be for values from 0 to 1.
float ContrastRatio(float l1, float l2) {
    return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

/// Feeds a recording to a screen of another size: a tap (press and release in place) presses the
/// middle of the button under it on the recording's screen, found on this one by name; presses
/// and drags keep their distances in pixels from the screen's middle (the aim reads pixels).
class ResizedInput final : public InputSource {
  public:
    // Keeps its own copy of the recording, so replaying does not depend on how long the caller's
    // one lives.
    ResizedInput(Engine& engine, const Recording& rec, Size to) : _engine(engine), _rec(rec), _to(to) {}
    // Takes the number of its own calls as the frame number, starting at 0, so the replay keeps
    // time only if it is polled once a frame. The time passed in is ignored. Events must be in
    // frame order, because the loop stops at the first one that is still to come.
    void Poll(double, std::vector<InputEvent>& out) override {
        const std::int64_t frame = _frame++;
        while (_next < _rec.events.size() && _rec.events[_next].frame <= frame) {
            InputEvent e = _rec.events[_next].event;
            const bool tap = IsTapAt(_next);
            // The release of a tap is not itself recognised by IsTapAt, which accepts presses
            // only, so _tapping carries the decision over from the press. The press sets it and
            // fixes _tapAt; the release finds it set, reuses that place and clears it.
            if (tap || (_next > 0 && e.kind == InputEvent::Kind::PointerUp && _tapping)) {
                if (e.kind == InputEvent::Kind::PointerDown) _tapAt = PlayButtonMiddle();
                _tapping = e.kind == InputEvent::Kind::PointerDown;
                // Press and release get the very same position, even if the button has moved in
                // between.
                e.position = _tapAt;
            } else {
                // The offset from the middle is kept in pixels, not scaled. A press at (300, 380)
                // on a 540x960 recording is 30 right of and 100 below the middle, so on 1080x2400
                // it lands at (570, 1100).
                e.position = e.position - Vector2(_rec.screenWidth * 0.5f, _rec.screenHeight * 0.5f) +
                             Vector2(_to.width * 0.5f, _to.height * 0.5f);
            }
            out.push_back(e);
            ++_next;
        }
    }

  private:
    // A press counts as a tap only if the very next event is its release, at most 6 frames later
    // and less than 1 pixel away. A move in between makes it a drag, and a press that ends the
    // recording is not a tap.
    [[nodiscard]] bool IsTapAt(std::size_t i) const {
        const InputEvent& e = _rec.events[i].event;
        if (e.kind != InputEvent::Kind::PointerDown || i + 1 >= _rec.events.size()) return false;
        const Recording::Event& up = _rec.events[i + 1];
        return up.event.kind == InputEvent::Kind::PointerUp && up.frame - _rec.events[i].frame <= 6 &&
               Vector2::Distance(up.event.position, e.position) < 1.0f;
    }
    // Where every tap is sent: the middle of the play button as it is laid out at the moment of
    // the press. Without a UI or a play button it falls back to a point centred across the screen,
    // 30 % of the way up. The button's object must carry a RectLayout.
    [[nodiscard]] Vector2 PlayButtonMiddle() const {
        UIManager* ui = UIManager::I.Get();
        if (!ui || !ui->GetButtons().play) return {_to.width * 0.5f, _to.height * 0.3f};
        const Rect r = ui->GetButtons().play->GetComponent<RectLayout>()->screenRect();
        return r.center();
    }

    Engine& _engine;
    Recording _rec;
    Size _to;
    // Index of the first event not handed out yet; it only moves forward.
    std::size_t _next = 0;
    std::int64_t _frame = 0;
    // True from the press of a tap until the next event that takes the tap's path.
    bool _tapping = false;
    Vector2 _tapAt;
};

// Whether `o` lies in the tree below `root`. The walk starts at `o` itself, so an object counts as
// being under itself, and it ends at the parentless top.
bool Under(const SceneObject* o, const SceneObject* root) {
    for (const Transform* t = &o->transform(); t; t = t->parent())
        if (&t->object() == root) return true;
    return false;
}

// Replays one level once at one size. Play sets up an engine and calls Measure after every frame;
// Measure offers each figure to its Worst in the Run, draws the frame when it is sampled or has
// set a new worst, and lets Keep store the thumbnail.
class Audit {
  public:
    // The interval is raised to at least 1 because Measure divides the frame number by it.
    Audit(int level, Size size, bool plainHold, int drawEvery)
        : _level(level), _size(size), _plainHold(plainHold), _drawEvery(std::max(1, drawEvery)) {}

    // Runs the whole replay and returns its figures. The set-up order matters: the recording is
    // parsed first since the engine's options need its seed, and the stored level is set before
    // the scene that reads it is loaded.
    Run Play() {
        Run run;
        run.level = _level;
        run.size = _size;
        run.plainHold = _plainHold;
        EngineOptions o = EngineOptions::Headless();
        o.screenWidth = _size.width;
        o.screenHeight = _size.height;
        Recording rec;
        if (!_plainHold) {
            std::ifstream in(std::string(PELK_ASSETS_DIR) + "/inputs/level" + std::to_string(_level) +
                             ".rec");
            std::stringstream text;
            text << in.rdbuf();
            rec = Recording::Parse(text.str());
            // The seed travels in the options, so it has to be known before the engine is
            // constructed.
            o.seed = rec.seed;
        }
        _engine = std::make_unique<Engine>(o);
        InstallDefaultModules(*_engine);
        InstallOffscreenRender(*_engine);
        RegisterGameComponents();
        RenderModule& render = *RenderModule::Of(*_engine);
        // Measure asks for the pixels itself on the frames it needs.
        render.drawOnlyScreenshots = true;
        // The store holds the level before the one to play: 0 makes the game open level 1.
        Prefs::SetInt(SaveLoadManager::KEY_LEVEL, _level - 1);
        _engine->LoadSceneNow("Game");
        if (_plainHold) {
            StartAutoplay(*_engine);
        } else if (rec.screenWidth == _size.width && rec.screenHeight == _size.height) {
            // At the recording's own size the events go in as they are; any other size needs
            // ResizedInput to move them.
            _engine->input().AddSource(MakeInputSource(rec));
        } else {
            _engine->input().AddSource(std::make_unique<ResizedInput>(*_engine, rec, _size));
        }
        if (!_plainHold) {
            // Cuts the outcome out of the recording's result text; 7 and 6 are the lengths of the
            // two keys. From "result=success score=18" it makes "success 18", the form run.result
            // takes below. A score at the very end works too, as substr stops at the end of the
            // text. If either key is absent, expected stays empty and Judge reports a miss.
            const auto res = rec.result.find("result="), score = rec.result.find("score=");
            if (res != std::string::npos && score != std::string::npos)
                run.expected = rec.result.substr(res + 7, rec.result.find(' ', res) - res - 7) + " " +
                               rec.result.substr(score + 6, rec.result.find(' ', score) - score - 6);
        }
        // One step length serves the whole run: the recording's first frame time, or 1/60 second
        // when it has none.
        const float frameTime = rec.frameTimes.empty() ? 1.0f / 60.0f : rec.frameTimes.front();
        // Stays true once play has begun, so that a later pause in running is not taken for the
        // menu.
        bool started = false;
        // Seconds of unscaled time after which a run is cut off even if the level has not ended.
        double endAt = 40.0;
        for (std::int64_t frame = 0; _engine->unscaledTime() < endAt; ++frame) {
            _engine->Advance(frameTime);
            if (GameManager::isRunning) started = true;
            const GameStatus status = CurrentGameStatus();
            // Lets the run go on for 2.5 seconds after the end, so the closing panel is measured
            // too. The deadline is only ever brought forward: finishing at 12.0 sets it to 14.5,
            // and on the next frame 14.5 is no longer beyond the new sum, so it stays put.
            if (status.finished && endAt > _engine->unscaledTime() + 2.5)
                endAt = _engine->unscaledTime() + 2.5;
            Measure(run, frame, started);
        }
        // Read while the engine still exists; it is destroyed just below, before the next run
        // makes its own.
        const GameStatus s = CurrentGameStatus();
        run.result = s.result + " " + s.score;
        _engine.reset();
        return run;
    }

  private:
    // Builds the UI's draw list as seen by the main camera, which must exist; Measure checks that
    // first. Measure builds the list at most once a frame and shares it between the fail panel's
    // test and the overlap.
    const UiDrawList& BuildUi() {
        const CameraView cv = Camera::main()->labelView();
        return UiModule::Of(*_engine).BuildDrawList(&cv);
    }

    // Whether a world point falls within the screen, edges included. A point behind the camera can
    // still project to coordinates inside it, hence the test on z. Heights count from the bottom,
    // so `topPixels` cuts off the upper part; a negative value means the full height.
    [[nodiscard]] bool OnScreen(Vector3 world, float topPixels = -1.0f) const {
        const Vector3 p = Camera::main()->WorldToScreenPoint(world);
        const float top = topPixels >= 0.0f ? topPixels : static_cast<float>(_size.height);
        return p.z > 0.0f && p.x >= 0.0f && p.x <= static_cast<float>(_size.width) && p.y >= 0.0f &&
               p.y <= top;
    }

    /// A standing character's whole body on the screen: the corners of a box from its feet to
    /// above its head, as wide as its shoulders.
    [[nodiscard]] bool BodyOnScreen(Vector3 feet) const {
        // All eight corners must be in view. A body cut by the edge of the screen therefore counts
        // as not seen at all, not as partly seen.
        for (float x : {-kHalfWidth, kHalfWidth})
            for (float z : {-kHalfWidth, kHalfWidth})
                for (float y : {0.0f, kBodyHeight})
                    if (!OnScreen(feet + Vector3(x, y, z))) return false;
        return true;
    }

    // Two points standing for the launcher, the top of the pad first, since the fail measure
    // starts its path there. The pad's world scale is taken as its size: one 1 high at height 2
    // gives 2.5 and 1.75. Without a pad the list is empty; the crowd measure then treats the
    // launcher as visible.
    [[nodiscard]] std::vector<Vector3> LauncherPoints() const {
        std::vector<Vector3> points;
        if (SceneObject* pad = _engine->activeScene().Find("Launch Pad")) {
            const Vector3 at = pad->transform().position();
            const Vector3 half = pad->transform().lossyScale() * 0.5f;
            points.push_back(at + Vector3(0.0f, half.y, 0.0f));
            points.push_back(at - Vector3(0.0f, half.y * 0.5f, 0.0f));
        }
        return points;
    }

    // Takes all the figures of one frame. Those that need only the scene's geometry come first and
    // are cheap; they decide, together with the sampling interval, whether the frame is drawn.
    // Contrast comes last because it needs pixels. Frames without a UI, a level or a main camera
    // are passed over.
    void Measure(Run& run, std::int64_t frame, bool started) {
        UIManager* ui = UIManager::I.Get();
        LevelHandler* handler = LevelHandler::I.Get();
        Level* level = handler ? handler->GetLevel() : nullptr;
        if (!ui || !level || !Camera::main()) return;
        const UiGroup* active = ui->GetActivePanel();
        // The fail panel counts only when practically opaque, while the success panel counts from
        // the moment it is the active one.
        const bool failShown = active && active == ui->GetPanel().fail.Get() && active->alpha >= 0.99f;
        const bool successShown = active && active == ui->GetPanel().success.Get();

        // The measures for which this frame is the worst so far. They point into `run`, and a
        // non-empty list forces the frame to be drawn so that each gets its picture.
        std::vector<Worst*> taken;
        // The waiting row and the launcher.
        const bool menu = !started && active == ui->GetPanel().mainMenu.Get();
        // Play sets `started` before it calls Measure on the first running frame, so menu and
        // burst cannot both hold and the choice between their two figures is clear.
        const bool burst = GameManager::isRunning && !level->lsChars.empty();
        if (menu || burst) {
            int in = 0, all = 0;
            for (const Ref<CharController>& ref : level->lsChars) {
                const CharController* c = ref.Get();
                // A character that no longer exists is left out of both counts.
                if (!c) continue;
                ++all;
                in += BodyOnScreen(c->transform().position());
            }
            // The launcher is one item, in view only if each of its points is.
            bool launcher = true;
            for (const Vector3& p : LauncherPoints()) launcher = launcher && OnScreen(p);
            // The launcher's extra place also keeps the divisor above zero when no character is
            // left. Eight of nine bodies plus the launcher give 9/10.
            const float share =
                (static_cast<float>(in) + (launcher ? 1.0f : 0.0f)) / static_cast<float>(all + 1);
            Worst& w = menu ? run.menuCrowd : run.burstCrowd;
            ++(menu ? run.menuFrames : run.burstFrames);
            if (w.Offer(share, frame)) taken.push_back(&w);
        }

        // The finish's floor, from the first arrival until the success panel; a failing contact
        // ends the landings (from there the fail's cause is what the view must show).
        const bool failed = GameFeel::I && GameFeel::I->markedCharacter();
        if (!ui->lsChar.empty() && !successShown && !failed) {
            if (const FinishTrigger* finish = level->object().GetComponentInChildren<FinishTrigger>()) {
                const float share = FinishShare(*finish, level->object());
                ++run.finishFrames;
                if (run.finish.Offer(share, frame)) taken.push_back(&run.finish);
            }
        }

        // The failing throw: the body, the launcher and the path between, below the card.
        const UiDrawList* list = nullptr;
        if (failShown && GameFeel::I && GameFeel::I->markedCharacter() &&
            GameFeel::I->markedCharacter()->ragdollHip) {
            // Kept in `list` so that the overlap below need not build it again.
            list = &BuildUi();
            // Rectangles count from the bottom of the screen, so the card's y is its lower edge
            // and whatever is below the card has a smaller y. With no card in the list the whole
            // screen counts.
            float cardBottom = static_cast<float>(_size.height);
            for (const UiDrawItem& item : list->items)
                if (item.object && item.object->name == "Fail Card") cardBottom = item.screenRect.y;
            const Vector3 body = GameFeel::I->markedCharacter()->ragdollHip->transform().position();
            std::vector<Vector3> launcher = LauncherPoints();
            // With no launcher the path shrinks to the body alone.
            const Vector3 pad = launcher.empty() ? body : launcher.front();
            int in = 0, all = 0;
            // Seven evenly spaced points, both ends included. One of them out of view gives 6/7,
            // about 0.86, which already misses the target of 1.
            for (int i = 0; i <= 6; ++i) {
                ++all;
                in += OnScreen(Vector3::Lerp(pad, body, static_cast<float>(i) / 6.0f), cardBottom);
            }
            ++run.failFrames;
            if (run.cause.Offer(static_cast<float>(in) / static_cast<float>(all), frame))
                taken.push_back(&run.cause);
        }

        // Labels: overlap from the scene every frame; contrast from the drawn pixels.
        if (!list) list = &BuildUi();
        const float overlap = Overlap(*list);
        // A negative figure means that no label was shown. It is not offered, so that a run
        // without labels has no overlap rather than a perfect one.
        if (overlap >= 0.0f && run.overlap.Offer(overlap, frame)) taken.push_back(&run.overlap);

        // Frames 0, N, 2N and so on, whatever they show; only these feed the share of good
        // contrast.
        const bool sampled = frame % _drawEvery == 0;
        const bool draw = sampled || !taken.empty();
        if (!draw) return;
        RenderModule& render = *RenderModule::Of(*_engine);
        // The request has to come before the draw, here and for the second picture below.
        render.RequestPixels();
        render.OnDraw();
        const auto& shot = render.lastScreenshot();
        // Without a picture the figures offered above still stand.
        if (!shot || !shot->ok || shot->pixels.empty()) return;
        ++run.drawnFrames;
        run.mostDrawCalls = std::max(run.mostDrawCalls, render.drawCalls());
        // Copied because the second draw further down makes a new last screenshot. This one, with
        // the letters in, is the source of the thumbnails.
        std::vector<std::uint8_t> picture = shot->pixels;
        std::vector<UiDrawItem> labels;
        // Labels under a panel (drawn over them) are not read.
        const bool panel = active &&
                           (active == ui->GetPanel().success.Get() || active == ui->GetPanel().fail.Get()) &&
                           active->alpha > 0.0f;
        const auto& items = UiModule::Of(*_engine).drawList().items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const UiDrawItem& item = items[i];
            if (panel || item.kind != UiDrawItem::Kind::Label || item.color.a < kReadAlpha ||
                item.screenRect.height < kReadPixels)
                continue;
            // Nor those under a picture drawn over them (the hand marker on the row's counters).
            const float area = item.screenRect.width * item.screenRect.height;
            // Only items later in the list are searched, as they are drawn over this one. A single
            // picture has to cover more than half of the label; two that cover 40 % each do not
            // add up.
            bool covered = false;
            for (std::size_t j = i + 1; j < items.size() && !covered; ++j)
                covered = items[j].kind == UiDrawItem::Kind::Image && items[j].color.a >= kHidingAlpha &&
                          area > 0.0f && Shared(item.screenRect, items[j].screenRect) > 0.5f * area;
            if (!covered) labels.push_back(item);
        }
        // What is behind the labels: the same frame with their letters left out (plates and
        // shadows stay).
        UiModule& uiModule = UiModule::Of(*_engine);
        uiModule.labelTextShown = false;
        render.RequestPixels();
        render.OnDraw();
        // Restored straight after the draw and ahead of the early return, or the frames to come
        // would be drawn without their letters.
        uiModule.labelTextShown = true;
        const auto& behind = render.lastScreenshot();
        // Contrast works out its pixel positions from the screen size, so a picture of another
        // size than the first must not reach it.
        if (!behind || !behind->ok || behind->pixels.size() != picture.size()) return;
        float least = std::numeric_limits<float>::max();
        bool any = false;
        for (const UiDrawItem& item : labels) {
            const float c = Contrast(item, behind->pixels);
            if (c < 0.0f) continue;
            // With this variable set, each label below the good ratio is listed on the error
            // stream, to find out which one drags a figure down.
            if (c < kContrastGood && std::getenv("VIEW_AUDIT_LOW"))
                std::fprintf(
                    stderr,
                    "frame %lld low contrast %.2f: \"%.*s\" alpha %.2f plate %.2f at %.0f,%.0f size "
                    "%.0fx%.0f\n",
                    static_cast<long long>(frame), static_cast<double>(c), static_cast<int>(item.text.size()),
                    item.text.data(), static_cast<double>(item.color.a), static_cast<double>(item.backing.a),
                    static_cast<double>(item.screenRect.x), static_cast<double>(item.screenRect.y),
                    static_cast<double>(item.screenRect.width), static_cast<double>(item.screenRect.height));
            any = true;
            // The share counts the evenly sampled frames only: those drawn for setting a new worst
            // figure would weigh it towards the worst.
            if (sampled) {
                ++run.labelFrames;
                run.goodContrastFrames += c >= kContrastGood;
            }
            // Unlike the share, the lowest ratio takes in the extra frames as well, so the floor
            // of 2.0 is tested on all frames drawn for it.
            least = std::min(least, c);
        }
        // Offered only now, as it needs the pixels; the frame has been drawn, so a new worst
        // contrast can share its picture.
        if (any && run.contrast.Offer(least, frame)) taken.push_back(&run.contrast);
        for (Worst* w : taken) Keep(*w, picture);
    }

    // The largest part of any one label's box that another single label covers, or -1 when none is
    // shown. The part is of the label's own area, so it differs by side: a box of 100 inside one
    // of 1000 is 1.0 for the small and 0.1 for the large. That is why each pair is looked at both
    // ways.
    [[nodiscard]] float Overlap(const UiDrawList& list) const {
        float worst = -1.0f;
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            const UiDrawItem& a = list.items[i];
            if (a.kind != UiDrawItem::Kind::Label || a.color.a < kShownAlpha || !Inside(a.screenRect))
                continue;
            // One shown label lifts the result from -1 to 0, the figure for labels that nothing
            // covers.
            worst = std::max(worst, 0.0f);
            const float area = a.screenRect.width * a.screenRect.height;
            if (area <= 0.0f) continue;
            for (std::size_t j = 0; j < list.items.size(); ++j) {
                const UiDrawItem& b = list.items[j];
                if (i == j || b.kind != UiDrawItem::Kind::Label || b.color.a < kShownAlpha) continue;
                worst = std::max(worst, Shared(a.screenRect, b.screenRect) / area);
            }
        }
        return worst;
    }

    // A box partly on the screen counts as inside; one that merely touches the edge does not.
    [[nodiscard]] bool Inside(const Rect& r) const {
        return r.xMax() > 0.0f && r.x < static_cast<float>(_size.width) && r.yMax() > 0.0f &&
               r.y < static_cast<float>(_size.height);
    }

    /// The WCAG ratio between a label's colour and the median of the pixels drawn behind its box; -1
    /// for a box off the screen.
    [[nodiscard]] float Contrast(const UiDrawItem& item, const std::vector<std::uint8_t>& px) const {
        const int w = _size.width, h = _size.height;
        // The box is cut to the screen, because its corners index the pixel buffer below.
        const int x0 = std::max(0, static_cast<int>(item.screenRect.x));
        const int x1 = std::min(w, static_cast<int>(item.screenRect.xMax()));
        // Screen rectangles count from the bottom; the pixel rows from the top.
        const int y0 = std::max(0, h - static_cast<int>(item.screenRect.yMax()));
        // On a screen 960 high, a box from 100 to 120 covers the rows 840 to 860.
        const int y1 = std::min(h, h - static_cast<int>(item.screenRect.y));
        // After the cut a box off the screen has no width or height left, and a sliver one pixel
        // wide is too little to judge.
        if (x1 - x0 < 2 || y1 - y0 < 2) return -1.0f;
        std::vector<float> lum;
        // Thins out large boxes: 200 x 100 pixels give a step of 5 and 4000 samples. The step is
        // rounded down, so there can be more, but always fewer than 8000.
        const int step = std::max(1, (x1 - x0) * (y1 - y0) / 4000);
        for (int i = 0, n = 0; i < (x1 - x0) * (y1 - y0); ++i) {
            if (++n % step) continue;
            // Unfolds the running index into a column and a row of the box, row by row.
            const int x = x0 + i % (x1 - x0), y = y0 + i / (x1 - x0);
            const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            lum.push_back(Luminance(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f));
        }
        if (lum.empty()) return -1.0f;
        // Puts just the middle element in its place, which is all a median needs; for an even
        // count it is the upper of the two middle ones.
        std::nth_element(lum.begin(), lum.begin() + static_cast<long>(lum.size() / 2), lum.end());
        const float back = lum[lum.size() / 2];
        // The letters as drawn: a label not wholly opaque shows some of what is behind it.
        const float a = std::clamp(item.color.a, 0.0f, 1.0f);
        // White letters at alpha 0.6 over black come out at a luminance of 0.6, and so at a ratio
        // of 0.65 / 0.05 = 13 instead of 21.
        const float text = a * Luminance(item.color.r, item.color.g, item.color.b) + (1.0f - a) * back;
        return ContrastRatio(text, back);
    }

    /// The share of points on the finish zone's floor that are on the screen with nothing drawn
    /// (a gate, pole, paddle, panel or scenery; not the finish itself nor a character) in front.
    [[nodiscard]] float FinishShare(const FinishTrigger& finish, SceneObject& levelRoot) const {
        // The trigger's parent, if it has one, stands for the whole finish, so that parts placed
        // beside the trigger are not taken for something hiding it.
        const SceneObject* finishRoot = &finish.object();
        if (Transform* p = finish.transform().parent()) finishRoot = &p->object();
        // The renderers are collected once for a level and then reused, since this runs on every
        // frame of the landings. Whether each one is enabled, active and opaque enough is asked
        // anew below.
        if (_hiders.empty() || _hidersOf != &levelRoot) {
            _hiders.clear();
            _hidersOf = &levelRoot;
            for (auto& root : _engine->activeScene().roots())
                for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
                    if (Under(&r->object(), finishRoot) || r->object().GetComponentInParent<CharController>())
                        continue;
                    _hiders.emplace_back(r);
                }
        }
        const Vector3 eye = Camera::main()->transform().position();
        const Transform& zone = finish.transform();
        int seen = 0, all = 0;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                ++all;
                // A grid in the zone's own coordinates, from -0.4 to 0.4 in steps of 0.2 both ways
                // and at a height of -0.45, so it moves, turns and stretches with the zone.
                const Vector3 p = zone.TransformPoint(Vector3(-0.4f + 0.2f * static_cast<float>(i), -0.45f,
                                                              -0.4f + 0.2f * static_cast<float>(j)));
                // Already counted in `all`, so a point off the screen lowers the share just as a
                // hidden one does.
                if (!OnScreen(p)) continue;
                bool hidden = false;
                for (const Ref<MeshRenderer>& ref : _hiders) {
                    const MeshRenderer* r = ref.Get();
                    if (!r || !r->enabled() || !r->object().activeInHierarchy() ||
                        r->drawnMaterial().color.a < kHidingAlpha)
                        continue;
                    if (CameraDirector::Crosses(*r, eye, p)) {
                        // With this variable set, the first renderer found in front of each hidden
                        // point is named on the error stream.
                        if (std::getenv("VIEW_AUDIT_HIDERS"))
                            std::fprintf(
                                stderr, "hidden by %s (%s) alpha %.2f\n", r->object().name.c_str(),
                                r->transform().parent() ? r->transform().parent()->object().name.c_str() : "",
                                static_cast<double>(r->drawnMaterial().color.a));
                        hidden = true;
                        break;
                    }
                }
                seen += !hidden;
            }
        return static_cast<float>(seen) / static_cast<float>(all);
    }

    /// A small copy of the frame for the page.
    void Keep(Worst& w, const std::vector<std::uint8_t>& px) const {
        // A whole number of screen pixels per thumbnail pixel: a width of 540 gives 3 and a
        // picture 180 wide, 1080 gives 6 and again 180. Pixels left over at the right and bottom
        // edges are dropped.
        const int scale = std::max(1, _size.width / 160);
        w.thumbWidth = _size.width / scale;
        w.thumbHeight = _size.height / scale;
        w.thumb.assign(static_cast<std::size_t>(w.thumbWidth) * w.thumbHeight * 4, 0);
        for (int y = 0; y < w.thumbHeight; ++y)
            for (int x = 0; x < w.thumbWidth; ++x)
                for (int c = 0; c < 4; ++c) {
                    // Each channel becomes the mean of a scale x scale block, rounded down.
                    int sum = 0;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            sum += px[((static_cast<std::size_t>(y) * scale + dy) * _size.width + x * scale +
                                       dx) *
                                          4 +
                                      c];
                    w.thumb[(static_cast<std::size_t>(y) * w.thumbWidth + x) * 4 + c] =
                        static_cast<std::uint8_t>(sum / (scale * scale));
                }
        w.wantsPicture = false;
    }

    int _level;
    Size _size;
    bool _plainHold;
    int _drawEvery;
    // Exists only while Play runs.
    std::unique_ptr<Engine> _engine;
    // Mutable because FinishShare, a const method, fills them as a cache. The references let a
    // renderer destroyed during play be noticed and skipped.
    mutable std::vector<Ref<MeshRenderer>> _hiders;
    // The level the cache was made for; it is only compared by address, not read through.
    mutable const SceneObject* _hidersOf = nullptr;
};

// For display only. Judge compares the unrounded figures, so a value printed as equal to its
// target can still miss it.
std::string Fixed(float v, int digits = 2) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", digits, static_cast<double>(v));
    return b;
}

// The measures checked (all unless --hold names some).
std::vector<std::string> gHeld;

bool Held(const std::string& measure) {
    return gHeld.empty() || std::find(gHeld.begin(), gHeld.end(), measure) != gHeld.end();
}

// The outcome of judging one run: `ok` turns false with the first miss, and `misses` holds a line
// of text for each.
struct Verdict {
    bool ok = true;
    std::vector<std::string> misses;
    // A measure left out by --hold passes silently: it neither fails the run nor appears among the
    // misses.
    void Check(bool good, const std::string& what, const std::string& measure) {
        if (good || !Held(measure)) return;
        ok = false;
        misses.push_back(what);
    }
};

// Compares a run with the targets and changes nothing, so main can call it again for the page. A
// measure that was not seen is passed over, except the cause on a plain hold. The 1e-4 allowances
// absorb float rounding in the shares.
Verdict Judge(const Run& r) {
    Verdict v;
    const std::string at =
        "level " + std::to_string(r.level) + " " + r.size.name() + (r.plainHold ? " hold" : "");
    // A plain hold has no recorded outcome to match.
    if (!r.plainHold)
        v.Check(r.result == r.expected, at + ": ended " + r.result + ", recorded " + r.expected, "won");
    if (r.overlap.seen)
        v.Check(
            r.overlap.value <= kOverlapMost + 1e-4f,
            at + ": label overlap " + Fixed(r.overlap.value) + " at frame " + std::to_string(r.overlap.frame),
            "overlap");
    // A counted label also means that a contrast was offered, so r.contrast.value is valid here.
    if (r.labelFrames > 0) {
        const float share = static_cast<float>(r.goodContrastFrames) / static_cast<float>(r.labelFrames);
        v.Check(share >= kContrastShareLeast,
                at + ": " + Fixed(share * 100.0f, 1) + " % of labels at contrast 3", "contrast");
        v.Check(r.contrast.value >= kContrastLeast,
                at + ": label contrast " + Fixed(r.contrast.value) + " at frame " +
                    std::to_string(r.contrast.frame),
                "contrast");
    }
    if (r.finish.seen)
        v.Check(
            r.finish.value >= kFinishLeast - 1e-4f,
            at + ": finish in view " + Fixed(r.finish.value) + " at frame " + std::to_string(r.finish.frame),
            "finish");
    if (r.menuCrowd.seen)
        v.Check(r.menuCrowd.value >= 1.0f - 1e-4f,
                at + ": crowd on the menu " + Fixed(r.menuCrowd.value) + " at frame " +
                    std::to_string(r.menuCrowd.frame),
                "menu");
    if (r.burstCrowd.seen)
        v.Check(r.burstCrowd.value >= kCrowdBurstLeast - 1e-4f,
                at + ": crowd in the burst " + Fixed(r.burstCrowd.value) + " at frame " +
                    std::to_string(r.burstCrowd.frame),
                "burst");
    // A hold from level 3 on is expected to lose, so a fail panel that did not show the cause at
    // all is itself a miss. On a recording the figure is printed but not judged.
    if (r.plainHold && r.level >= 3)
        v.Check(r.cause.seen && r.cause.value >= 1.0f - 1e-4f,
                at + ": cause in view " + (r.cause.seen ? Fixed(r.cause.value) : std::string("never shown")) +
                    " at frame " + std::to_string(r.cause.frame),
                "cause");
    return v;
}

// One table cell, such as "0.72 @310", with a dash for a measure not seen. It also writes the
// thumbnail: `thumbsDir` is where the file goes and `linkDir` is the same folder as seen from the
// page.
std::string Cell(const Worst& w, const std::string& thumbsDir, const std::string& linkDir,
                 const std::string& name) {
    if (!w.seen) return "–";
    std::string cell = Fixed(w.value) + " @" + std::to_string(w.frame);
    if (!thumbsDir.empty() && !w.thumb.empty()) {
        const std::string file = name + ".png";
        // An empty answer is taken as success; otherwise the cell keeps its figure but gets no
        // link.
        if (WritePngFile(thumbsDir + "/" + file, w.thumbWidth, w.thumbHeight, w.thumb.data()).empty())
            cell += " [![](" + linkDir + "/" + file + ")](" + linkDir + "/" + file + ")";
    }
    return cell;
}

}  // namespace

// Reads the options, replays each chosen level at each size, prints a line per run and then writes
// the page. It returns 64 for an unknown option, 1 for a missed target under --check, and 0
// otherwise.
int main(int argc, char** argv) {
    // Every level with a recording, unless --levels says otherwise.
    int from = 1, to = 0, drawEvery = 1;
    // Counts up from level 1 and stops at the first gap: with recordings for 1 to 5 and 7, the
    // last level is 5.
    while (std::filesystem::exists(std::string(PELK_ASSETS_DIR) + "/inputs/level" + std::to_string(to + 1) +
                                   ".rec"))
        ++to;
    std::vector<Size> sizes{{540, 960}, {1080, 2400}};
    std::string page, thumbs;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the option's value and moves past it, or gives an empty text when the arguments
        // have run out.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--levels") {
            const std::string v = next();
            const auto dash = v.find('-');
            // "3-7" gives levels 3 to 7, and "5" alone gives just level 5.
            from = std::stoi(v.substr(0, dash));
            to = dash == std::string::npos ? from : std::stoi(v.substr(dash + 1));
        } else if (a == "--sizes") {
            // The sizes given replace the default ones.
            sizes.clear();
            std::stringstream list(next());
            for (std::string s; std::getline(list, s, ',');) {
                const auto x = s.find('x');
                sizes.push_back({std::stoi(s.substr(0, x)), std::stoi(s.substr(x + 1))});
            }
        } else if (a == "--draw-every") {
            drawEvery = std::stoi(next());
        } else if (a == "--page") {
            page = next();
        } else if (a == "--thumbs") {
            thumbs = next();
        } else if (a == "--hold") {
            std::stringstream list(next());
            for (std::string m; std::getline(list, m, ',');) gHeld.push_back(m);
        } else if (a == "--check") {
            check = true;
        } else {
            std::fprintf(stderr,
                         "usage: view_audit [--levels A-B] [--sizes WxH,...] [--draw-every N] [--page FILE] "
                         "[--thumbs DIR] [--check] [--hold won,overlap,contrast,finish,menu,burst,cause]\n");
            return 64;
        }
    }
    if (!thumbs.empty()) std::filesystem::create_directories(thumbs);
    std::vector<Run> runs;
    bool ok = true;
    for (int level = from; level <= to; ++level)
        for (const Size& size : sizes)
            for (bool hold : {false, true}) {
                // Plain holds are played from level 3 on, matching the condition in Judge.
                if (hold && level < 3) continue;
                Run r = Audit(level, size, hold, drawEvery).Play();
                const Verdict v = Judge(r);
                std::printf(
                    "level %2d %-9s %-6s %-14s overlap %s contrast %s finish %s menu %s burst %s cause %s "
                    "draws %d %s\n",
                    r.level, r.size.name().c_str(), hold ? "hold" : "record", r.result.c_str(),
                    r.overlap.seen ? Fixed(r.overlap.value).c_str() : "-",
                    r.contrast.seen ? Fixed(r.contrast.value).c_str() : "-",
                    r.finish.seen ? Fixed(r.finish.value).c_str() : "-",
                    r.menuCrowd.seen ? Fixed(r.menuCrowd.value).c_str() : "-",
                    r.burstCrowd.seen ? Fixed(r.burstCrowd.value).c_str() : "-",
                    r.cause.seen ? Fixed(r.cause.value).c_str() : "-", r.mostDrawCalls, v.ok ? "ok" : "MISS");
                for (const std::string& m : v.misses) std::printf("  miss: %s\n", m.c_str());
                // Lets each run's lines appear as it ends, even when the output goes to a file or
                // a pipe.
                std::fflush(stdout);
                ok = ok && v.ok;
                // Moved, as the run carries its thumbnails' pixels; `r` is not used afterwards.
                runs.push_back(std::move(r));
            }
    if (!page.empty()) {
        std::filesystem::path pagePath(page);
        // Links in the page are relative to the page's own folder: docs/view-audit.md with
        // thumbnails in docs/thumbs links to "thumbs".
        std::string link = thumbs.empty()
                               ? std::string()
                               : std::filesystem::relative(thumbs, pagePath.parent_path()).string();
        std::ofstream out(page, std::ios::trunc);
        out << "# View audit\n\n"
               "What the player sees, measured on every frame of every level's recorded input (and, from\n"
               "level 3, of a plain hold, which loses) by `tools/view-audit`, offscreen at "
            << sizes.size() << " screen sizes; the labels' contrast, which draws a frame twice, on every "
            << drawEvery
            << "th frame and on each frame that sets a new worst figure. Each cell is the run's worst\n"
               "figure and the frame (at 60 per second) it came on, with a thumbnail of that frame.\n\n"
               "| measure | target |\n|---|---|\n"
               "| label overlap | the largest share of one shown 3D label's box covered by another's: at "
               "most 0.10 |\n"
               "| label contrast | WCAG ratio of a label's letters (their colour over what is behind, by "
               "their alpha) to the median pixel drawn behind its box (the frame drawn again without the "
               "letters; plates and shadows stay): at least 3.0 on 98 % of the sampled label-frames, 2.0 on "
               "all. Not "
               "counted: labels fading in or out (alpha under 0.6), under a panel or a picture drawn over "
               "them (the hand marker), or under 6 pixels tall |\n"
               "| finish in view | from the first arrival to the success panel (or to the failing "
               "contact), the share of 25 points on the finish floor on screen with no gate, pole, paddle, "
               "panel or scenery in front: at least 0.70 |\n"
               "| crowd (menu) | share of the waiting row (each character's whole body, a box from its "
               "feet to above its head) and the launcher on screen on the main menu: 1.0 |\n"
               "| crowd (burst) | the same while the row is waiting in play: at least 0.90 |\n"
               "| cause in view | on the fail panel, the share of the path from the launcher to the failing "
               "body on "
               "screen below the card: 1.0 (plain hold, levels 3 on) |\n\n";
        for (const Size& size : sizes) {
            out << "## " << size.name() << "\n\n"
                << "| level | run | outcome | overlap | contrast (share ≥ 3) | finish in view | crowd (menu) "
                   "| crowd "
                   "(burst) | cause in view | verdict |\n|---|---|---|---|---|---|---|---|---|---|\n";
            for (const Run& r : runs) {
                if (r.size.width != size.width || r.size.height != size.height) continue;
                // Level, size and kind of run keep the thumbnails' names apart; the measure is
                // added for each cell, as in "l3-540x960-hold-overlap.png".
                const std::string base =
                    "l" + std::to_string(r.level) + "-" + size.name() + (r.plainHold ? "-hold" : "");
                // With no label sampled the share reads 100 %, in line with Judge, which does not
                // check it then.
                const float share = r.labelFrames > 0 ? static_cast<float>(r.goodContrastFrames) /
                                                            static_cast<float>(r.labelFrames)
                                                      : 1.0f;
                out << "| " << r.level << " | " << (r.plainHold ? "plain hold" : "recording") << " | "
                    << r.result << " | " << Cell(r.overlap, thumbs, link, base + "-overlap") << " | "
                    << Cell(r.contrast, thumbs, link, base + "-contrast") << " (" << Fixed(share * 100.0f, 1)
                    << " %) | " << Cell(r.finish, thumbs, link, base + "-finish") << " | "
                    << Cell(r.menuCrowd, thumbs, link, base + "-menu") << " | "
                    << Cell(r.burstCrowd, thumbs, link, base + "-burst") << " | "
                    << Cell(r.cause, thumbs, link, base + "-cause") << " | "
                    << (Judge(r).ok ? "ok" : "**miss**") << " |\n";
            }
            out << "\n";
        }
        int good = 0;
        // Counts over all sizes. Judge heeds --hold here too, so only the held measures decide.
        for (const Run& r : runs) good += Judge(r).ok;
        out << "Totals: " << good << " of " << runs.size() << " runs meet every target.\n";
    }
    // Misses change the exit code only under --check; without it they are just reported.
    return check && !ok ? 1 : 0;
}
