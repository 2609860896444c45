/*
 * Checks the choice of a prize from the saved level number and the screen that fills and hands out
 * that prize. The first group asks a PrizeRule taken from an asset template which entry applies
 * and how full it is, without loading a scene. The second group loads a scene, plays a level to
 * completion and steps frames to watch the prize canvas inside the success panel. Both are driven
 * by the same stored state: the "levels" preference and the taken flags, which have to be written
 * before the rule is asked or the level completed. Frame counts are turned into seconds at 64
 * frames per second, so 25 frames are 0.39 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/SaveLoadManager.h"
#include "game/screens/PrizeCanvas.h"
#include "game/screens/PrizeHandler.h"
#include "game/screens/PrizeRule.h"
#include "game/screens/UIManager.h"
#include "platform/core/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/services/PrefsStore.h"
#include "tests/game/flow/FlowFixture.h"

using Pelk::Prefs;

namespace {

class PrizeTrack : public FlowTesting::FlowTest {
  protected:
    PrizeRule& track() { return *engine.assets().Template("Track446").GetComponent<PrizeRule>(); }
    void Take(std::initializer_list<int> taken) {
        for (int k : taken) SaveLoadManager::SetPrizeTaken(k);
    }
};

// The rows imply entries of 4, 4 and 6 levels, 14 in all. On the first pass a taken entry still
// counts: saved 5 with entry 0 taken is the second level of entry 1, so 2/4 = 0.5. From 14 on, the
// position within the pass runs over the untaken entries: saved 18 gives 4, which passes the 4
// levels of entry 1 and lands on the first level of entry 2, so 1/6.
TEST_F(PrizeTrack, TheCurrentPrizeFollowsTheSavedLevelAndSkipsTakenOnesFromTheSecondPass) {
    struct Case {
        int saved;
        std::vector<int> taken;
        int entry;  // -1: none
        float percentage;
    };
    const Case cases[] = {
        {0, {}, 0, 0.25f},        {3, {}, 0, 1.0f},          {4, {}, 1, 0.25f},   {8, {}, 2, 1.0f / 6.0f},
        {13, {}, 2, 1.0f},        {14, {}, 0, 0.25f},        {5, {0}, 1, 0.5f},   {14, {0}, 1, 0.25f},
        {17, {0}, 1, 1.0f},       {18, {0}, 2, 1.0f / 6.0f}, {24, {0}, 1, 0.25f}, {28, {0}, 1, 0.25f},
        {0, {0, 1, 2}, -1, 0.0f}, {31, {0, 1, 2}, -1, 0.0f},
    };
    for (const Case& c : cases) {
        // Each row gets its own engine, and the rule is fetched from that engine because track()
        // reads the fixture's one.
        Pelk::Engine fresh(Options());
        Pelk::InstallDefaultModules(fresh);
        Prefs::SetInt("levels", c.saved);
        for (int k : c.taken) SaveLoadManager::SetPrizeTaken(k);
        PrizeRule& rule = *fresh.assets().Template("Track446").GetComponent<PrizeRule>();
        PrizeRule::Prize* prize = rule.GetCurrentRule();
        std::string row =
            "saved " + std::to_string(c.saved) + ", " + std::to_string(c.taken.size()) + " taken";
        if (c.entry < 0) {
            EXPECT_EQ(prize, nullptr) << row;
            continue;
        }
        // This has to be the fatal form, since the next lines dereference the pointer.
        ASSERT_NE(prize, nullptr) << row;
        EXPECT_EQ(rule.IndexOf(*prize), c.entry) << row;
        EXPECT_FLOAT_EQ(prize->percentage, c.percentage) << row;
    }
}

TEST_F(PrizeTrack, TheWorkingValuesSayWherePositionWrappedByTheUnusedTotal) {
    Prefs::SetInt("levels", 24);
    Take({0});
    PrizeRule::Prize& prize = *track().GetCurrentRule();
    EXPECT_EQ(prize.lvl, 0);  // 24 modulo 14 is 10, which wraps by the 10 levels left to 0
    EXPECT_EQ(prize.tba, 4);
    EXPECT_EQ(prize.total, 7);
}

// The faulty entry is the second one, so the message has to carry index 1 as well as the asset
// name and the path of the component.
TEST_F(PrizeTrack, APassCountBelowOneIsALoadError) {
    try {
        Build(R"({"objects": [{"name": "Track", "components": [{"type": "PrizeRule",
                  "rules": [{"requiredPassCount": 3}, {"requiredPassCount": 0}]}]}]})");
        FAIL() << "loaded a prize that fills over no level";
    } catch (const Pelk::AssetError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("test.json"), std::string::npos) << what;
        EXPECT_NE(what.find("/objects/0/components/0"), std::string::npos) << what;
        EXPECT_NE(what.find("rules/1/requiredPassCount"), std::string::npos) << what;
    }
}

class PrizeDisplay : public FlowTesting::FlowTest {
  protected:
    UIManager& ui() { return *UIManager::I; }
    // Dereferences the canvas, so it needs a loaded scene with a prize track; in the "Game" scene
    // GetCanvas() returns null.
    PrizeCanvas& canvas() { return *PrizeHandler::I->GetCanvas(); }
    // Tests the button's own active flag, which does not wait for the panel around it to fade in.
    bool Shown(const Pelk::Ref<Pelk::UiButton>& b) { return b->object().activeSelf(); }
    bool NextShown() { return Shown(ui().GetButtons().nextLevel); }
    bool PrizeButtonShown() { return Shown(ui().GetButtons().getPrize); }
    /// Plays the level at `saved` with a prize track, and completes it.
    void Complete(int saved, const char* scene = "GamePrize") {
        // The level is stored before the load and the prize counts the level being finished, so
        // Complete(0) already leads to a quarter. The 13 frames cover the menu's 0.2 s fade in,
        // and the 28 after StartGame cover a fade out and a fade in of 0.2 s each.
        Prefs::SetInt("levels", saved);
        Load(scene);
        Frames(13);
        ui().StartGame();
        Frames(28);
        GameManager::OnLevelCompleted();
    }
};

// Loading alone attaches the canvas and replaces the button held by UIManager with the canvas's
// own. The canvas stays transparent until a level is completed.
TEST_F(PrizeDisplay, TheCanvasGoesOnTheSuccessPanelAndBringsItsButton) {
    Load("GamePrize");
    PrizeCanvas& c = canvas();
    EXPECT_EQ(c.transform().parent(), &ui().GetPanel().success->transform());
    EXPECT_EQ(ui().GetButtons().getPrize.Get(), c.btnReceivePrize.Get());
    EXPECT_EQ(c.canvasGroup->alpha, 0.0f);
}

TEST_F(PrizeDisplay, AQuarterPrizeFillsOverHalfASecondThenOffersTheNextLevel) {
    Complete(0);
    PrizeCanvas& c = canvas();
    EXPECT_EQ(ui().GetActivePanel(), ui().GetPanel().success.Get());
    EXPECT_FALSE(NextShown());
    EXPECT_FALSE(PrizeButtonShown());
    EXPECT_EQ(c.canvasGroup->alpha, 1.0f);
    EXPECT_EQ(c.img_prizeBg->sprite.path, "pictures/gift.png");
    EXPECT_EQ(c.img_prizeVisible->sprite.path, "pictures/gift.png");
    EXPECT_EQ(c.img_prizeVisible->fillAmount, 0.0f);

    Frames(25);  // 0.39 s: the success panel is still fading in
    EXPECT_EQ(c.img_prizeVisible->fillAmount, 0.0f);
    Frames(17);  // 0.656 s: half way through the fill
    // The fill starts at 0.39 s, so at 0.656 s it has run 0.266 of its 0.5 s, about 0.133 of the
    // picture, which the tolerance of 0.01 allows.
    EXPECT_NEAR(c.img_prizeVisible->fillAmount, 0.125f, 0.01f);
    EXPECT_FALSE(NextShown());
    // The fill covers the frame in which the 0.4 s wait ends, so it is over at 0.89 s.
    Frames(14);  // 0.875 s
    EXPECT_FALSE(NextShown());
    Frames(2);  // 0.906 s
    EXPECT_EQ(c.txt_percentage->text, "%25");
    EXPECT_FLOAT_EQ(c.img_prizeVisible->fillAmount, 0.25f);
    EXPECT_TRUE(NextShown());
    EXPECT_FALSE(PrizeButtonShown());
    EXPECT_FALSE(c.img_sunShine->object().activeSelf());
    EXPECT_TRUE(c.img_prizeBg->enabled());
}

TEST_F(PrizeDisplay, AFullPrizeGlowsPopsAndOffersItselfBeforeTheNextLevel) {
    Complete(3);
    PrizeCanvas& c = canvas();
    Pelk::Transform& picture = c.img_prizeVisible->transform();
    std::vector<std::string> texts;
    // Stores a text when it differs from the previous one, so the list holds the sequence of
    // changes and not one entry per frame.
    auto record = [&] {
        if (texts.empty() || texts.back() != c.txt_percentage->text) texts.push_back(c.txt_percentage->text);
    };
    // A full prize fills at the same speed as a quarter one, 0.5 s per quarter, so it takes 2 s
    // after the 0.39 s start.
    for (int i = 0; i < 152; ++i) {  // 2.375 s: the fill ends at 2.4 s
        Frames(1);
        record();
    }
    EXPECT_FALSE(PrizeButtonShown());
    EXPECT_FALSE(c.img_sunShine->object().activeSelf());
    Frames(2);
    record();
    EXPECT_EQ(texts.front(), "%00");
    EXPECT_EQ(texts.back(), "%100");
    EXPECT_TRUE(PrizeButtonShown());
    EXPECT_TRUE(c.img_sunShine->object().activeSelf());
    EXPECT_FALSE(c.img_prizeBg->enabled());
    EXPECT_FALSE(NextShown());

    // The pop: 1.1, 0.95, 1.05, then 1.0, 0.7 s in all.
    std::vector<float> turns;
    float last = picture.localScale().x;
    bool rising = true;
    for (int i = 0; i < 48; ++i) {  // 0.75 s
        Frames(1);
        float s = picture.localScale().x;
        // A turn is noted when the scale reverses, and the value before the reversal is the peak
        // or the dip. Equal values count as no reversal, so resting at 1.0 after the pop adds no
        // fourth turn.
        if ((rising && s < last) || (!rising && s > last)) {
            turns.push_back(last);
            rising = !rising;
        }
        last = s;
    }
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_NEAR(turns[0], 1.1f, 1e-4f);
    EXPECT_NEAR(turns[1], 0.95f, 1e-4f);
    EXPECT_NEAR(turns[2], 1.05f, 1e-4f);
    EXPECT_EQ(picture.localScale(), Pelk::Vector3::one());

    // The next level comes 3 s after the fill's end, at 5.39 s.
    Frames(142);  // 5.375 s
    EXPECT_FALSE(NextShown());
    Frames(2);
    EXPECT_TRUE(NextShown());
}

// With no canvas to replace it, the scene's own prize button stays in UIManager, and the next
// level is offered at once.
TEST_F(PrizeDisplay, WithoutATrackTheSuccessPanelComesWithoutAPrize) {
    Complete(3, "Game");
    EXPECT_EQ(PrizeHandler::I->GetCanvas(), nullptr);
    EXPECT_EQ(ui().GetButtons().getPrize->object().name, "Scene prize button");
    EXPECT_EQ(ui().GetActivePanel(), ui().GetPanel().success.Get());
    EXPECT_TRUE(NextShown());
    Frames(400);
    EXPECT_FALSE(PrizeButtonShown());
}

// Here the canvas exists but the rule returns no entry, so it stays transparent with its initial
// text and the next level is not held back.
TEST_F(PrizeDisplay, WithEveryPrizeTakenTheSuccessPanelComesWithoutAnimation) {
    for (int k : {0, 1, 2}) SaveLoadManager::SetPrizeTaken(k);
    Complete(3);
    EXPECT_EQ(ui().GetActivePanel(), ui().GetPanel().success.Get());
    EXPECT_TRUE(NextShown());
    Frames(200);
    EXPECT_EQ(canvas().canvasGroup->alpha, 0.0f);
    EXPECT_EQ(canvas().txt_percentage->text, "%00");
    EXPECT_FALSE(PrizeButtonShown());
}

TEST_F(PrizeDisplay, ReceivingAFullPrizeTakesItAndOffersTheNextLevel) {
    Complete(3);
    Frames(160);  // the fill is over, the pop runs
    ASSERT_TRUE(PrizeButtonShown());
    // Taking the prize at 2.5 s brings the next level button immediately, without the 3 s wait
    // that applies when the prize is left alone.
    ui().GetButtons().getPrize->Press();
    EXPECT_TRUE(SaveLoadManager::HasPrizeTaken(0));
    EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(1));
    EXPECT_FALSE(PrizeButtonShown());
    EXPECT_TRUE(NextShown());
    // Pressing again takes nothing more.
    canvas().ReceivePrize();
    EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(1));
}

TEST_F(PrizeDisplay, APartlyFilledPrizeCannotBeTaken) {
    // Saved level 1 is half of the first prize. Its fill ends at about 1.39 s and 100 frames are
    // 1.56 s, so the refusal comes from the partial share and not from a running animation.
    Complete(1);
    Frames(100);
    canvas().ReceivePrize();
    EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(0));
}

}  // namespace
