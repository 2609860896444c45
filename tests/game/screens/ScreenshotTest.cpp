// The game as a player sees it, in a real window under Xvfb: the main menu at two aspects, level 8
// in flight, the fail moment and the success panel. Each test checks what it shows on the frame it
// draws and writes the picture; with PELK_DOCS_SHOTS=DIR the pictures go to DIR (docs/ for the README).
//
// Without an X display (PELK_EXPECT_VIDEO_DRIVER unset) the tests are skipped: CTest runs them again
// under xvfb-run.

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/GameComponents.h"
#include "game/course/Gate.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/launch/CharController.h"
#include "game/screens/CameraDirector.h"
#include "game/screens/ChapterBar.h"
#include "game/screens/CoinCounter.h"
#include "game/screens/Confetti.h"
#include "game/screens/GameFeel.h"
#include "game/screens/LookShop.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/UIManager.h"
#include "platform/Install.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/Recording.h"
#include "platform/loop/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiText.h"
#include "tests/support/ScratchDir.h"

using namespace Pelk;

namespace {

bool OnXDisplay() {
    const char* want = std::getenv("PELK_EXPECT_VIDEO_DRIVER");
    return want && std::string(want) == "x11";
}

// PELK_DOCS_SHOTS names a folder to keep the pictures in (the docs' copies); otherwise they go to
// the test's own scratch folder.
std::string ShotPath(const std::string& name, const std::filesystem::path& scratch) {
    const char* docs = std::getenv("PELK_DOCS_SHOTS");
    std::filesystem::path dir = docs && *docs ? std::filesystem::path(docs) : scratch;
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

float SharedArea(const Rect& a, const Rect& b) {
    float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

class GameScreenshot : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        if (!OnXDisplay()) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    }
    void Open(int width = 540, int height = 960) {
        EngineOptions o = EngineOptions::Headless();
        o.headless = false;
        o.screenWidth = width;
        o.screenHeight = height;
        engine = std::make_unique<Engine>(o);
        InstallDefaultModules(*engine);
        RegisterGameComponents();
        ASSERT_NE(RenderModule::Of(*engine), nullptr);
        ASSERT_EQ(RenderModule::Of(*engine)->videoDriver(), "x11");
        // The software renderer takes tens of milliseconds a frame: only the pictures are drawn.
        RenderModule::Of(*engine)->drawOnlyScreenshots = true;
    }
    /// The UI's list for the main camera as the frame would draw it (labels placed and spread).
    const UiDrawList& BuildUi() {
        const CameraView cv = Camera::main()->labelView();
        return UiModule::Of(*engine).BuildDrawList(&cv);
    }
    void StartAt(int shownLevel) {
        for (int i = 1; i < shownLevel; ++i) SaveLoadManager::IncreaseLevel();
        engine->LoadSceneNow("Game");
    }
    void PlayInput(const std::string& name) {
        std::ifstream in(engine->assets().Resolve("inputs/" + name + ".rec"));
        std::stringstream text;
        text << in.rdbuf();
        engine->input().AddSource(MakeInputSource(Recording::Parse(text.str())));
    }
    void RunFor(float seconds) { engine->RunFor(seconds, kFrame); }
    template <class F>
    bool RunUntil(F done, float seconds) {
        for (double end = engine->time() + seconds; engine->time() < end;) {
            if (done()) return true;
            engine->Step(kFrame);
        }
        return done();
    }
    /// Draws the next frame into the picture NAME and checks that it was written at the window's size.
    void Shot(const std::string& name) {
        std::string path = ShotPath(name, shots.path());
        std::filesystem::remove(path);
        RenderModule& render = *RenderModule::Of(*engine);
        render.RequestScreenshot(path);
        engine->Step(kFrame);
        ASSERT_TRUE(render.lastScreenshot().has_value());
        EXPECT_TRUE(render.lastScreenshot()->ok) << render.lastScreenshot()->error;
        EXPECT_EQ(render.lastScreenshot()->width, engine->screenWidth());
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    const UiDrawList& Drawn() { return UiModule::Of(*engine).drawList(); }
    /// The screen rectangle of a named widget as drawn on the last frame, or an empty one.
    static Rect RectOf(const UiDrawList& list, const std::string& objectName) {
        for (const UiDrawItem& item : list.items)
            if (item.object && item.object->name == objectName) return item.screenRect;
        return {};
    }
    Rect DrawnRect(const std::string& objectName) { return RectOf(Drawn(), objectName); }
    static Rect ScreenRect(const UiButton& b) { return b.GetComponent<RectLayout>()->screenRect(); }
    /// The HUD's top bar in a list: from the lowest of the level badge and the counter of the row up
    /// to the top of the screen, across its width (labels peeking between the two are over it too).
    Rect TopBar(const UiDrawList& list) const {
        float bottom = static_cast<float>(engine->screenHeight());
        for (const UiDrawItem& item : list.items)
            if (item.object && (item.object->name == "Level Badge" || item.object->name == "Row Left"))
                bottom = std::min(bottom, item.screenRect.y);
        return Rect::MinMax({0.0f, bottom}, {static_cast<float>(engine->screenWidth()),
                                             static_cast<float>(engine->screenHeight())});
    }
    UIManager& ui() { return *UIManager::I; }
    CameraDirector& director() {
        SceneObject* rig = engine->activeScene().Find("Camera Rig");
        EXPECT_NE(rig, nullptr);
        return *rig->GetComponentInChildren<CameraDirector>();
    }
    /// The screen rectangle (pixels, clipped to the screen) that the parts of a thrown character
    /// span as the main camera sees them, and the distance of its nearest part; for a waiting one,
    /// a standing figure's box (its animated form is one skinned mesh).
    Rect ScreenBox(const CharController& c, float* nearest = nullptr) const {
        const Camera& camera = *Camera::main();
        Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        float closest = 1e9f;
        std::vector<Vector3> points;
        if (c.ragdollChar->activeSelf()) {
            std::vector<Renderer*> parts;
            c.ragdollChar->GetComponentsInChildren(parts);
            for (const Renderer* r : parts) points.push_back(r->transform().position());
        } else {
            const Vector3 feet = c.transform().position();
            for (float y : {0.0f, 1.8f})
                for (Vector3 side :
                     {Vector3(0.3f, 0, 0), Vector3(-0.3f, 0, 0), Vector3(0, 0, 0.3f), Vector3(0, 0, -0.3f)})
                    points.push_back(feet + side + Vector3(0.0f, y, 0.0f));
        }
        for (const Vector3& point : points) {
            const Vector3 p = camera.WorldToScreenPoint(point);
            if (p.z <= 0.0f) continue;
            closest = std::min(closest, p.z);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        if (nearest) *nearest = closest;
        const Vector2 screen{static_cast<float>(engine->screenWidth()),
                             static_cast<float>(engine->screenHeight())};
        lo = {std::clamp(lo.x, 0.0f, screen.x), std::clamp(lo.y, 0.0f, screen.y)};
        hi = {std::clamp(hi.x, 0.0f, screen.x), std::clamp(hi.y, 0.0f, screen.y)};
        return hi.x > lo.x && hi.y > lo.y ? Rect::MinMax(lo, hi) : Rect{};
    }

#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler mesaKeepsItsOwn;
#endif
    Testing::ScratchDir shots{"pelk-shots"};
    std::unique_ptr<Engine> engine;
};

struct Aspect {
    const char* name;
    int width, height;
};

class MainMenuShot : public GameScreenshot, public ::testing::WithParamInterface<Aspect> {};

TEST_P(MainMenuShot, LeavesTheCourseInViewBetweenTheTitleAndThePlayButton) {
    const Aspect a = GetParam();
    Open(a.width, a.height);
    StartAt(1);
    RunFor(1.0f);
    Shot(std::string("main-menu-") + a.name);
    const float h = static_cast<float>(a.height);
    Rect title = DrawnRect("Title");
    Rect chapter = DrawnRect("Chapter Bar");
    Rect play = DrawnRect("Play Button");
    ASSERT_GT(title.height, 0.0f);
    ASSERT_GT(chapter.height, 0.0f);
    ASSERT_GT(play.height, 0.0f);
    EXPECT_GT(title.y, 0.75f * h) << "the title keeps to the top band";
    EXPECT_GT(chapter.y, 0.7f * h) << "the chapter bar under the title closes the top band";
    EXPECT_LT(play.yMax(), 0.35f * h) << "the play button keeps to the bottom";
    // Between them, nothing of the menu covers the course but the 3D labels of the course itself.
    Rect course = Rect::MinMax({0.0f, play.yMax()}, {static_cast<float>(a.width), chapter.y});
    for (const UiDrawItem& item : Drawn().items) {
        if (item.kind == UiDrawItem::Kind::Label || !item.object || item.object->name == "Hand") continue;
        EXPECT_LE(SharedArea(item.screenRect, course), 0.02f * course.width * course.height)
            << item.object->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Aspects, MainMenuShot,
                         ::testing::Values(Aspect{"9x16", 540, 960}, Aspect{"20x9", 432, 960},
                                           Aspect{"3x4", 720, 960}),
                         [](const auto& test) { return std::string("Aspect") + test.param.name; });

// Levels whose gates stand far up the course: as the camera follows a throw it looks up at them,
// and their signs, pop-ups and counters come up to the HUD's top bar. The bar (the level badge and
// the counter of the row, across the screen's width) stays clear of every drawn label.
class LabelsInFlight : public GameScreenshot, public ::testing::WithParamInterface<int> {};

TEST_P(LabelsInFlight, KeepOffTheTopBar) {
    const int shownLevel = GetParam();
    Open();
    StartAt(shownLevel);
    PlayInput("level" + std::to_string(shownLevel));
    int over = 0, frames = 0, labelled = 0;
    std::string first;
    for (; frames < 60 * 12 && !CurrentGameStatus().finished; ++frames) {
        engine->Step(kFrame);
        const UiDrawList& list = BuildUi();
        const Rect bar = TopBar(list);
        ASSERT_GT(bar.height, 0.0f);
        for (const UiDrawItem& item : list.items) {
            if (item.kind != UiDrawItem::Kind::Label) continue;
            ++labelled;
            if (item.color.a > 0.0f && SharedArea(item.screenRect, bar) > 0.0f) {
                if (first.empty())
                    first = std::string(item.text) + " at " + std::to_string(engine->time()) + " s";
                ++over;
            }
        }
    }
    EXPECT_EQ(over, 0) << "labels drawn over the top bar, the first: " << first;
    EXPECT_GT(labelled, frames) << "the course's labels were drawn";
    EXPECT_EQ(CurrentGameStatus().result, "success");
}

INSTANTIATE_TEST_SUITE_P(FarGates, LabelsInFlight, ::testing::Values(6, 15),
                         [](const auto& test) { return "Level" + std::to_string(test.param); });

TEST_F(GameScreenshot, LevelEightInFlightHasEveryLabelReadable) {
    Open();
    StartAt(8);
    PlayInput("level8");
    int worst = 0, overBar = 0;
    float signMoved = 0.0f;
    // No character fills the view while the camera follows the throws: one waiting on the pad or
    // in the row, or just thrown from the pad, fades once the camera comes near.
    float largestCharacter = 0.0f;
    const float screenArea = static_cast<float>(engine->screenWidth() * engine->screenHeight());
    auto measure = [&] {
        for (CharController* c :
             LevelHandler::I->GetLevel()->object().GetComponentsInChildren<CharController>()) {
            if (director().CharacterShown(*c) < 0.5f) continue;
            const Rect box = ScreenBox(*c);
            largestCharacter = std::max(largestCharacter, box.width * box.height / screenArea);
        }
    };
    // Every frame of the flight, not only the one in the picture.
    for (int frame = 0; frame < 60 * 5; ++frame) {
        engine->Step(kFrame);
        measure();
        const UiDrawList& list = BuildUi();
        const auto& items = list.items;
        const Rect bar = TopBar(list);
        // A gate's sign stays by its gate: counters give way to signs instead of pushing them up.
        for (const UiDrawItem& item : items) {
            if (item.kind != UiDrawItem::Kind::Label || !item.object || !item.object->GetComponent<Gate>())
                continue;
            const Vector3 at =
                Camera::main()->WorldToScreenPoint(item.object->GetComponent<TextLabel>()->anchorPosition());
            signMoved = std::max(signMoved, (item.screenRect.center().y - at.y) / item.screenRect.height);
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind == UiDrawItem::Kind::Label && SharedArea(items[i].screenRect, bar) > 0.0f)
                ++overBar;
            if (items[i].kind != UiDrawItem::Kind::Label || !items[i].spread) continue;
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                if (items[j].kind != UiDrawItem::Kind::Label || !items[j].spread) continue;
                const Rect &a = items[i].screenRect, &b = items[j].screenRect;
                if (SharedArea(a, b) > 0.1f * std::min(a.width * a.height, b.width * b.height) + 1e-3f)
                    ++worst;
            }
        }
    }
    EXPECT_EQ(worst, 0) << "label pairs sharing more than a tenth of the smaller box";
    EXPECT_EQ(overBar, 0) << "labels drawn over the top bar";
    EXPECT_LT(signMoved, 4.0f) << "heights a gate's sign was moved up from its gate";
    Shot("in-flight-level8");
    int labels = 0;
    for (const UiDrawItem& item : Drawn().items) labels += item.kind == UiDrawItem::Kind::Label;
    EXPECT_GE(labels, 4) << "the gates' signs, the finish and the counters in flight";
    // The rest of the row's throws.
    while (!CurrentGameStatus().finished) {
        engine->Step(kFrame);
        measure();
    }
    EXPECT_LT(largestCharacter, 0.03f) << "share of the screen a character covered";
}

TEST_F(GameScreenshot, TheFailMomentMarksTheBodyThatTouchedTheGround) {
    Open();
    StartAt(3);
    StartAutoplay(*engine);
    ASSERT_TRUE(RunUntil([&] { return ui().GetActivePanel() == ui().GetPanel().fail.Get(); }, 20.0f));
    // Inside the slow beat, once the camera has swung to the marked body.
    engine->RunFrames(24, kFrame);
    ASSERT_TRUE(GameFeel::I->slowMotion());
    const CharController* failing = GameFeel::I->markedCharacter();
    ASSERT_NE(failing, nullptr);
    std::vector<Renderer*> looks;
    failing->ragdollChar->GetComponentsInChildren(looks);
    ASSERT_FALSE(looks.empty());
    // The flash shows its mark on the first half of each period; step to one.
    ASSERT_TRUE(
        RunUntil([&] { return looks.front()->drawnMaterial().color == GameFeel::I->failMark; }, 1.0f));
    Shot("fail-moment");
    const Rect ring = DrawnRect("Fail Ring");
    // The camera has come close: the body reads at phone size, well inside the screen, and no other
    // character stands in front of it. Its size is taken as a standing character's height (1.8 m)
    // at the body's distance, which does not depend on how the body happens to lie (curled up after
    // a fall, its parts span half what they span stretched out).
    const float w = static_cast<float>(engine->screenWidth()), h = static_cast<float>(engine->screenHeight());
    float failingAt = 0.0f;
    const Rect body = ScreenBox(*failing, &failingAt);
    const float heightShare =
        1.8f / (2.0f * failingAt * std::tan(0.5f * Camera::main()->fieldOfView * Mathf::Deg2Rad));
    EXPECT_GT(heightShare, 0.18f) << "the failing body reads at phone size";
    EXPECT_TRUE(Rect::MinMax({0.1f * w, 0.1f * h}, {0.9f * w, 0.9f * h}).Contains(body.center()));
    EXPECT_TRUE(ring.Contains(body.center())) << "the ring drawn around the failing body";
    for (CharController* c :
         LevelHandler::I->GetLevel()->object().GetComponentsInChildren<CharController>()) {
        if (c == failing || director().CharacterShown(*c) < 0.5f) continue;
        float at = 0.0f;
        const Rect box = ScreenBox(*c, &at);
        if (SharedArea(box, body) > 0.0f) {
            EXPECT_GT(at, failingAt - 1.0f) << "a character in front of the failing body";
        }
    }
    // Under the fail panel the camera stays on the body, below the card.
    RunFor(1.5f);
    ASSERT_EQ(GameFeel::I->markedCharacter(), failing);
    const Rect card = RectOf(BuildUi(), "Fail Card");
    ASSERT_GT(card.height, 0.0f);
    const Rect below = ScreenBox(*failing);
    EXPECT_GT(below.height, 0.0f) << "still in view";
    EXPECT_LT(below.center().y, card.y) << "below the card";
}

// Under the fail panel the failing body shows below its card, whatever the screen's shape.
class FailPanelShot : public GameScreenshot, public ::testing::WithParamInterface<Aspect> {};

TEST_P(FailPanelShot, ShowsTheFailingBodyBelowTheCard) {
    const Aspect a = GetParam();
    Open(a.width, a.height);
    StartAt(9);
    StartAutoplay(*engine);
    ASSERT_TRUE(RunUntil([&] { return ui().GetActivePanel() == ui().GetPanel().fail.Get(); }, 20.0f));
    const CharController* failing = GameFeel::I->markedCharacter();
    ASSERT_NE(failing, nullptr);
    RunFor(GameFeel::I->slowMotionSeconds * GameFeel::I->slowMotionScale + 1.5f);
    const Rect card = RectOf(BuildUi(), "Fail Card");
    ASSERT_GT(card.height, 0.0f);
    const Rect body = ScreenBox(*failing);
    ASSERT_GT(body.height, 0.0f) << "in view";
    const Vector3 hips = Camera::main()->WorldToScreenPoint(failing->ragdollHip->transform().position());
    EXPECT_LT(body.yMax(), card.y) << "wholly below the card";
    EXPECT_GT(hips.y, 0.05f * static_cast<float>(a.height)) << "above the bottom of the screen";
    Shot(std::string("fail-panel-") + a.name);
}

INSTANTIATE_TEST_SUITE_P(Aspects, FailPanelShot,
                         ::testing::Values(Aspect{"9x16", 540, 960}, Aspect{"20x9", 432, 960},
                                           Aspect{"3x4", 720, 960}),
                         [](const auto& test) { return std::string("Aspect") + test.param.name; });

TEST_F(GameScreenshot, TheSuccessPanelShowsNextClaimCoinsAndConfetti) {
    Open();
    StartAt(2);  // level 2 fills the first prize
    PlayInput("level2");
    UIManager::Buttons* buttons = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            buttons = &ui().GetButtons();
            return buttons->nextLevel->object().activeInHierarchy() &&
                   buttons->getPrize->object().activeInHierarchy();
        },
        20.0f));
    RunFor(0.2f);
    Confetti::Burst();  // a second shower, so the picture has it at its fullest
    RunFor(1.1f);
    Shot("success-prize");
    Rect next = ScreenRect(*buttons->nextLevel), claim = ScreenRect(*buttons->getPrize);
    EXPECT_EQ(SharedArea(next, claim), 0.0f) << "NEXT and CLAIM side by side, neither behind the other";
    for (const Rect& r : {next, claim}) {
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.yMax(), static_cast<float>(engine->screenHeight()));
    }
    EXPECT_GT(Confetti::I->falling(), 20);
    EXPECT_EQ(CoinCounter::I->successBalance->text, std::to_string(SaveLoadManager::GetCoin()));
    EXPECT_GT(SaveLoadManager::GetCoin(), 0);
}

// The shop, the pause panel and the chapter bar, at the phone's two usual aspects: every control on
// the screen and large enough for a thumb, none behind another, and a panel drawing no more than the
// budget or the screen below it (a long row on the menu takes more than the budget by itself).
class PanelShot : public GameScreenshot, public ::testing::WithParamInterface<Aspect> {
  protected:
    static constexpr int kDrawBudget = 60;
    /// The draw calls of the next frame (drawn to a scratch picture: only pictures are drawn).
    int DrawsOfNextFrame() {
        RenderModule& render = *RenderModule::Of(*engine);
        render.RequestScreenshot((shots.path() / "frame.png").string());
        engine->Step(kFrame);
        return render.drawCalls();
    }
    /// Checks a control's rectangle: wholly on the screen, at least `least` pixels each way.
    void OnScreen(const Rect& r, float least, const std::string& what) {
        EXPECT_GE(r.x, 0.0f) << what;
        EXPECT_GE(r.y, 0.0f) << what;
        EXPECT_LE(r.xMax(), static_cast<float>(engine->screenWidth())) << what;
        EXPECT_LE(r.yMax(), static_cast<float>(engine->screenHeight())) << what;
        EXPECT_GE(std::min(r.width, r.height), least) << what;
    }
    int DrawCalls() { return RenderModule::Of(*engine)->drawCalls(); }
};

TEST_P(PanelShot, TheShopShowsLockedAffordableOwnedAndWornPlainly) {
    const Aspect a = GetParam();
    Open(a.width, a.height);
    Prefs::SetInt(SaveLoadManager::KEY_COIN, 260);
    Prefs::SetInt(std::string(LookShop::KEY_LOOK_OWNED) + "1", 1);
    Prefs::SetInt(std::string(LookShop::KEY_LOOK_OWNED) + "3", 1);
    Prefs::SetInt(LookShop::KEY_LOOK_WORN, 3);
    Prefs::SetInt(ChapterBar::KEY_CHAPTERS_SHOWN, 1);
    StartAt(8);
    RunFor(0.5f);
    const int menu = DrawsOfNextFrame();
    LookShop& shop = *LookShop::I;
    shop.Open();
    shop.Select(7);
    RunFor(0.6f);
    Shot(std::string("shop-") + a.name);
    EXPECT_LE(DrawCalls(), std::max(kDrawBudget, menu));
    using State = LookShop::State;
    EXPECT_EQ(shop.StateOf(0), State::Owned);
    EXPECT_EQ(shop.StateOf(1), State::Affordable);
    EXPECT_EQ(shop.StateOf(2), State::Worn);
    EXPECT_EQ(shop.StateOf(7), State::Locked);
    const float thumb = 0.08f * static_cast<float>(a.width);
    std::vector<Rect> tiles;
    for (std::size_t k = 0; k < shop.tiles.size(); ++k) {
        tiles.push_back(DrawnRect("Look Tile " + std::to_string(k + 1) + " Face"));
        OnScreen(tiles.back(), thumb, "tile " + std::to_string(k + 1));
        for (std::size_t j = 0; j < k; ++j) EXPECT_EQ(SharedArea(tiles[j], tiles.back()), 0.0f);
    }
    OnScreen(DrawnRect("Shop Action"), thumb, "the action");
    OnScreen(DrawnRect("Close Shop Button"), thumb, "close");
    std::printf("draw calls: menu %d, shop %d\n", menu, DrawCalls());
    EXPECT_EQ(shop.actionLabel->text, "NEED 60");
    // The card leaves the top of the screen to the turning character.
    EXPECT_LT(DrawnRect("Shop Card").yMax(), 0.7f * static_cast<float>(a.height));
}

TEST_P(PanelShot, ThePausePanelStopsTheLevelUnderItsCard) {
    const Aspect a = GetParam();
    Open(a.width, a.height);
    StartAt(3);
    RunFor(0.5f);
    ui().StartGame();
    RunFor(0.6f);
    const int playing = DrawsOfNextFrame();
    SettingsPanel& panel = *SettingsPanel::I;
    panel.Pause();
    RunFor(0.3f);
    Shot(std::string("pause-") + a.name);
    EXPECT_LE(DrawCalls(), std::max(kDrawBudget, playing));
    EXPECT_TRUE(panel.paused());
    std::printf("draw calls: playing %d, paused %d\n", playing, DrawCalls());
    const float thumb = 0.08f * static_cast<float>(a.width);
    for (const char* control :
         {"Sound Switch", "Vibration Switch", "Shake Switch", "Resume Button", "Restart Button"})
        OnScreen(DrawnRect(control), thumb, control);
    EXPECT_EQ(SharedArea(DrawnRect("Resume Button"), DrawnRect("Restart Button")), 0.0f);
}

TEST_P(PanelShot, TheChapterBarShowsTheLevelsOfItsChapter) {
    const Aspect a = GetParam();
    Open(a.width, a.height);
    Prefs::SetInt(ChapterBar::KEY_CHAPTERS_SHOWN, 1);
    StartAt(3);
    RunFor(1.0f);
    Shot(std::string("chapter-bar-") + a.name);
    EXPECT_LE(DrawCalls(), kDrawBudget);
    const Rect bar = DrawnRect("Chapter Bar");
    OnScreen(bar, 0.05f * static_cast<float>(a.width), "the bar");
    for (int k = 1; k <= 5; ++k) {
        const Rect dot = DrawnRect("Chapter Dot " + std::to_string(k));
        EXPECT_GT(dot.width, 0.0f);
        EXPECT_EQ(SharedArea(dot, bar), dot.width * dot.height) << "dot " << k << " inside the bar";
    }
}

INSTANTIATE_TEST_SUITE_P(Aspects, PanelShot,
                         ::testing::Values(Aspect{"9x16", 540, 960}, Aspect{"20x9", 432, 960}),
                         [](const auto& test) { return std::string("Aspect") + test.param.name; });

}  // namespace
