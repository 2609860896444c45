// The whole road of a level on the real scene and content, driven by pointer input as a player
// drives it: main menu, play, hold, gates, finish, completion, score and the next level.

#include <set>
#include <vector>

#include "game/flow/SaveLoadManager.h"
#include "game/launch/CharController.h"
#include "game/play/RestingRagdoll.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiText.h"
#include "tests/game/play/PlayFixture.h"

using namespace Pelk;
using PlayTesting::PlayTest;

namespace {

const Vector2 kMiddle{270.0f, 400.0f};

std::vector<const AnalyticsReport*> Reports(DeviceServices& services, const std::string& event) {
    std::vector<const AnalyticsReport*> out;
    for (const auto& r : services.analytics().reports())
        if (r.event == event) out.push_back(&r);
    return out;
}

}  // namespace

class EndToEndTest : public PlayTest {
  protected:
    /// Loads the scene, lets the main menu fade in and presses its play control.
    void StartLevel() {
        LoadGame();
        Frames(1);
        RunFor(0.25f);
        Tap(*ui().GetButtons().play);
    }
    /// Characters whose ragdoll is out, in row order.
    int Launched(const std::vector<CharController*>& row) {
        int n = 0;
        for (auto* c : row) n += c->ragdollChar->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(EndToEndTest, EveryCounterShowsAboveItsCharacterWaitingAndInFlight) {
    LoadGame();
    Frames(1);
    std::vector<CharController*> row;
    for (auto& c : level().lsChars) row.push_back(c.Get());
    // The label stands on the hips of the form that is shown, whichever it is.
    auto check = [&](const char* when) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            CharController& c = *row[i];
            const bool flying = c.ragdollChar->activeSelf();
            Transform& hips = (flying ? c.ragdollChar : c.animatedChar)->transform().GetChild(0);
            ASSERT_TRUE(c.yearLabel->isActiveAndEnabled()) << when << ", character " << i;
            ASSERT_LT(Vector3::Distance(c.yearLabel->transform().position(), hips.position()), 0.05f)
                << when << ", character " << i << (flying ? " flying" : " waiting");
        }
    };
    check("in the menu");
    RunFor(0.25f);
    Tap(*ui().GetButtons().play);
    check("at the start");
    Down(kMiddle);
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        check("while the row is thrown");
    }
    EXPECT_EQ(Launched(row), static_cast<int>(row.size()));
}

TEST_F(EndToEndTest, FirstLevelFromMenuToNextLevel) {
    LoadGame();
    Frames(1);
    UIManager::Panels& pnl = ui().GetPanel();
    ASSERT_EQ(ui().GetActivePanel(), pnl.mainMenu.Get());
    EXPECT_FALSE(pnl.mainMenu->interactable);
    RunFor(0.25f);
    EXPECT_FLOAT_EQ(pnl.mainMenu->alpha, 1.0f);
    EXPECT_TRUE(pnl.mainMenu->interactable);
    EXPECT_EQ(ui().GetTexts().level->text, "LEVEL 1");

    Tap(*ui().GetButtons().play);
    auto started = Reports(services(), "level_started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]->level, "1");
    EXPECT_EQ(ui().GetActivePanel(), pnl.gameIn.Get());
    EXPECT_TRUE(GameManager::isRunning);

    std::vector<CharController*> row;
    for (auto& c : level().lsChars) row.push_back(c.Get());
    ASSERT_EQ(row.size(), 3u);

    // One character every 0.5 s while the press lasts: each is launched 0.5 s after the one before.
    Down(kMiddle);
    const double pressed = engine.time();
    std::vector<double> launchedAt;
    while (launchedAt.size() < row.size() && engine.time() < pressed + 3.0) {
        Frames(1);
        if (Launched(row) > static_cast<int>(launchedAt.size())) launchedAt.push_back(engine.time());
    }
    EXPECT_TRUE(level().lsChars.empty());
    ASSERT_EQ(launchedAt.size(), 3u);
    for (std::size_t i = 0; i < launchedAt.size(); ++i)
        EXPECT_NEAR(launchedAt[i] - pressed, 0.5 + 0.5 * static_cast<double>(i), 1.5 * kFrame)
            << "launch " << i;

    // Released with the row empty: the level completes 3 s later, not before.
    Up(kMiddle);
    const double released = engine.time();
    ASSERT_TRUE(RunUntil([&] { return ui().GetActivePanel() == pnl.success.Get(); }, 4.0f));
    EXPECT_NEAR(engine.time() - released, 3.0, 1.5 * kFrame);
    EXPECT_FALSE(GameManager::isRunning);

    // Through the +2 and x2 gates into the finish: each character counted once, with 6.
    ASSERT_EQ(ui().lsChar.size(), 3u);
    std::set<const CharController*> finished;
    for (auto& c : ui().lsChar) {
        finished.insert(c.Get());
        EXPECT_EQ(c->year, 6);
        int layer = c->ragdollHip->object().layer();
        EXPECT_TRUE(layer == 3 || layer == 13) << "finished parts rest on layer 3 (or 13 from the back wall)";
    }
    EXPECT_EQ(finished.size(), 3u);

    // The score counts up to the sum of the counters over scoreSecond.
    const UiText& score = *ui().GetTexts().score;
    RunFor(ui().scoreSecond * 0.5f);
    int halfway = std::stoi(score.text);
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 18);
    RunFor(ui().scoreSecond * 0.5f + 0.1f);
    EXPECT_EQ(score.text, "18");

    // At rest in the finish, each ragdoll is laid still where it lies, on the finish floor.
    for (auto& c : ui().lsChar) {
        auto* rest = c->ragdollHip->GetComponent<RestingRagdoll>();
        ASSERT_NE(rest, nullptr);
        EXPECT_TRUE(rest->held());
        EXPECT_FALSE(c->ragdollHip->enabled());
        EXPECT_GT(c->ragdollHip->object().transform().position().y, -1.5f) << "above the finish floor";
    }

    // The first prize (2 passes) is half full; the next-level control comes at the fill's end.
    ASSERT_TRUE(RunUntil([&] { return ui().GetButtons().nextLevel->object().activeInHierarchy(); }, 2.0f));
    EXPECT_FALSE(ui().GetButtons().getPrize->object().activeInHierarchy());
    RunFor(0.5f);
    Tap(*ui().GetButtons().nextLevel);
    auto finishedReports = Reports(services(), "level_finished");
    ASSERT_EQ(finishedReports.size(), 1u);
    EXPECT_TRUE(finishedReports[0]->completed);
    EXPECT_EQ(finishedReports[0]->level, "1");
    EXPECT_EQ(SaveLoadManager::GetLevel(), 1);

    Frames(2);
    EXPECT_EQ(ui().GetTexts().level->text, "LEVEL 2");
    EXPECT_EQ(level().charCount, 5);
}

TEST_F(EndToEndTest, BodyOnTheGroundFailsAndKeepsTheSavedLevel) {
    StartLevel();
    // Two characters go straight; then a hard drag to one side sends the last one onto the grass.
    Down(kMiddle);
    RunFor(1.15f);
    for (int k = 1; k <= 5; ++k) Pointer(InputEvent::Kind::PointerMove, {kMiddle.x - 80.0f * k, kMiddle.y});
    ASSERT_TRUE(RunUntil([&] { return level().lsChars.empty(); }, 1.0f));
    // Released with the row empty: the completion is scheduled for 3 s later.
    Up({kMiddle.x - 400.0f, kMiddle.y});
    const double released = engine.time();
    ASSERT_TRUE(RunUntil([&] { return ui().GetActivePanel() == ui().GetPanel().fail.Get(); }, 3.0f));
    EXPECT_LT(engine.time(), released + 3.0);
    EXPECT_FALSE(GameManager::isRunning);
    EXPECT_EQ(ui().lsChar.size(), 2u) << "the first two made it";

    // The first end decides: the completion still due when the level failed changes nothing.
    RunFor(static_cast<float>(released + 3.5 - engine.time()));
    EXPECT_EQ(ui().GetActivePanel(), ui().GetPanel().fail.Get());
    EXPECT_EQ(CurrentGameStatus().result, "fail");

    SceneObject* retry = nullptr;
    for (auto& child : ui().GetPanel().fail->object().children())
        if (child->GetComponent<UiButton>()) retry = child.get();
    ASSERT_NE(retry, nullptr);
    Tap(*retry->GetComponent<UiButton>());
    auto finishedReports = Reports(services(), "level_finished");
    ASSERT_EQ(finishedReports.size(), 1u);
    EXPECT_FALSE(finishedReports[0]->completed);
    EXPECT_EQ(SaveLoadManager::GetLevel(), 0);
    Frames(2);
    EXPECT_EQ(ui().GetTexts().level->text, "LEVEL 1");
    EXPECT_EQ(level().charCount, 3);
}
