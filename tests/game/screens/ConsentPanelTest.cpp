// The statistics question at first start and the statistics setting of the menu, in the real game
// scene with the outbox on file: what the player answers is what the game writes.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/screens/ConsentPanel.h"
#include "platform/core/SceneObject.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiText.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/support/ScratchDir.h"

using namespace Pelk;
namespace fs = std::filesystem;

namespace {

EngineOptions Asking(const std::string& dataDir, const std::string& answer) {
    EngineOptions o = EngineOptions::Headless();
    o.inMemoryPrefs = false;
    o.dataDir = dataDir;
    o.askAnalyticsConsent = true;
    o.analyticsConsent = answer;
    return o;
}

// The data folder, made before the engine that uses it and removed after it.
struct DataFolder {
    Pelk::Testing::ScratchDir folder{"pelk-consent"};
};

class ConsentPanelTest : private DataFolder, public PlayTesting::PlayTest {
  protected:
    explicit ConsentPanelTest(const std::string& answer = "")
        : PlayTest(Asking(DataFolder::folder.str(), answer)) {}
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (const auto& root : engine.activeScene().roots()) root->GetComponentsInChildren(out, true);
        return out;
    }
    UiButton& Button(const std::string& name) {
        for (UiButton* b : All<UiButton>())
            if (b->object().name == name) return *b;
        throw std::runtime_error("no button " + name);
    }
    ConsentPanel& panel() { return *All<ConsentPanel>().at(0); }
    const UiGroup& card() { return *panel().group; }
    std::string outbox() { return engine.options().dataDir + "/" + AnalyticsOutbox::kFileName; }
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        std::ifstream in(outbox());
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line)["event"]);
        return out;
    }
    void Menu() {
        LoadGame();
        RunFor(0.5f);
    }
    /// Answers the first start's question with `button`; checks that nothing is written or played
    /// before the answer, and that the answer holds.
    void AnswerTheFirstQuestion(const std::string& button, bool granted) {
        Menu();
        ASSERT_TRUE(panel().shown());
        EXPECT_EQ(card().alpha, 1.0f);
        // The card takes the press meant for the play button below it.
        Tap(*ui().GetButtons().play);
        RunFor(0.3f);
        EXPECT_FALSE(GameManager::isRunning);
        EXPECT_FALSE(fs::exists(outbox()));

        Tap(Button(button));
        RunFor(0.5f);
        EXPECT_FALSE(panel().shown());
        EXPECT_EQ(card().alpha, 0.0f);
        EXPECT_FALSE(card().blocksRaycasts);
        EXPECT_EQ(Analytics::Consent(), granted ? AnalyticsConsent::Granted : AnalyticsConsent::Refused);
        Tap(*ui().GetButtons().play);
        RunFor(0.3f);
        EXPECT_TRUE(GameManager::isRunning);
        // The session began before the answer; a yes writes it with the level that followed.
        std::vector<std::string> want;
        if (granted) want = {"session_start", "level_started"};
        EXPECT_EQ(Events(), want);
        // Answered: the next load does not ask again.
        GameManager::canStart = false;
        GameManager::isRunning = false;
        Menu();
        EXPECT_FALSE(panel().shown());
    }
};

TEST_F(ConsentPanelTest, AYesAtFirstStartWritesWhatWaitedAndWhatFollows) {
    AnswerTheFirstQuestion("Share Button", true);
}

TEST_F(ConsentPanelTest, ANoAtFirstStartWritesNothing) {
    AnswerTheFirstQuestion("No Share Button", false);
}

class ConsentSettingTest : public ConsentPanelTest {
  protected:
    ConsentSettingTest() : ConsentPanelTest("yes") {}
};

TEST_F(ConsentSettingTest, TheMenusSwitchTurnsSharingOffAndOnAndDeletingLeavesOneRequest) {
    Menu();
    EXPECT_FALSE(panel().shown());
    Tap(Button("Settings Button"));
    RunFor(0.3f);
    Tap(Button("Statistics Button"));
    RunFor(0.5f);
    ASSERT_TRUE(panel().shown());
    EXPECT_FALSE(panel().questionButtons->activeSelf());
    EXPECT_EQ(panel().switchLabel->text, "SHARING: ON");
    ASSERT_TRUE(fs::exists(outbox()));

    Tap(Button("Sharing Switch"));
    EXPECT_EQ(panel().switchLabel->text, "SHARING: OFF");
    EXPECT_EQ(Analytics::Consent(), AnalyticsConsent::Refused);
    EXPECT_FALSE(fs::exists(outbox()));
    Tap(Button("Sharing Switch"));
    EXPECT_EQ(Analytics::Consent(), AnalyticsConsent::Granted);
    Analytics::LevelStarted("1");

    Tap(Button("Delete Statistics Button"));
    EXPECT_EQ(panel().switchLabel->text, "SHARING: OFF");
    EXPECT_FALSE(panel().note->text.empty());
    EXPECT_EQ(Events(), std::vector<std::string>{AnalyticsOutbox::kDeleteEvent});

    Tap(Button("Close Statistics Button"));
    RunFor(0.5f);
    EXPECT_FALSE(panel().shown());
    Tap(Button("Close Settings Button"));
    RunFor(0.3f);
    Tap(*ui().GetButtons().play);
    RunFor(0.3f);
    EXPECT_TRUE(GameManager::isRunning);
    EXPECT_EQ(Events(), std::vector<std::string>{AnalyticsOutbox::kDeleteEvent});
}

}  // namespace
