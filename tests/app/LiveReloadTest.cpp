// A running game follows edits of its content: a changed level reloads at once and keeps the level
// on screen; a broken edit keeps the running scene and says which file broke where.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/LiveReload.h"
#include "game/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/screens/UIManager.h"
#include "platform/Install.h"
#include "platform/core/Log.h"
#include "platform/loop/Engine.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/UiText.h"
#include "tests/app/GameOnCopiedAssets.h"

namespace fs = std::filesystem;
using AppTesting::Slurp;

namespace {

class LiveReloadTest : public AppTesting::GameOnCopiedAssets {
  protected:
    LiveReloadTest() : GameOnCopiedAssets("pelk-reload") {
        // The stored level counts from zero: 1 brings up Level2.json, shown as "LEVEL 2". It is
        // set before the scene loads, so the level that comes up is the one the tests edit.
        Pelk::Prefs::SetInt(SaveLoadManager::KEY_LEVEL, 1);
        engine.LoadSceneNow("Game");
        engine.RunFrames(3, 1.0f / 60.0f);
    }

    // Replaces the first occurrence only. A missing text fails the test here, so an edit that
    // changes nothing cannot pass for one. The temporary stream closes at the end of its
    // statement, so the file is whole before the caller polls.
    void Edit(const std::string& rel, const std::string& from, const std::string& to) {
        std::string text = Slurp(assets.dir() / rel);
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(assets.dir() / rel, std::ios::binary) << text;
    }
    // Looked up anew on each call, because a reload may put another object in place of the old
    // one.
    Level* level() { return LevelHandler::I ? LevelHandler::I->GetLevel() : nullptr; }
};

}  // namespace

TEST_F(LiveReloadTest, AChangedLevelReloadsAndKeepsTheLevel) {
    LiveReload reload(engine, assets.dir().string());
    ASSERT_TRUE(reload.watching());
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->charCount, 5);
    reload.Poll();
    EXPECT_EQ(reload.reloads(), 0) << "nothing changed yet";

    Edit("templates/Level2.json", "\"charCount\": 5", "\"charCount\": 4");
    reload.Poll();
    EXPECT_EQ(reload.reloads(), 1);
    EXPECT_TRUE(reload.error().empty()) << reload.error();
    engine.RunFrames(3, 1.0f / 60.0f);
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->charCount, 4) << "the new content is in the running game";
    EXPECT_EQ(UIManager::I->GetTexts().level->text, "LEVEL 2");
}

TEST_F(LiveReloadTest, ABrokenEditKeepsTheSceneAndSaysWhere) {
    LiveReload reload(engine, assets.dir().string());
    // Kept only to compare addresses: the same pointer later shows that the level was not rebuilt.
    Level* before = level();
    ASSERT_NE(before, nullptr);
    struct Case {
        std::string file, from, to, says;
    };
    // The order matters, as each row starts from the text the one before it left: 4 becomes 4,,
    // and that becomes "four". The last row breaks project.json while the level is still broken,
    // and the error must name project.json.
    const Case cases[] = {
        // Not JSON any more, and JSON with a value of the wrong kind.
        {"templates/Level2.json", "\"charCount\": 4", "\"charCount\": 4,,", "assets/templates/Level2.json"},
        {"templates/Level2.json", "\"charCount\": 4,,", "\"charCount\": \"four\"", "charCount"},
        {"project.json", "{", "{[", "project.json"},
    };
    // A valid edit that is not polled by itself. The file now differs from the running level, so a
    // charCount other than 5 below would show that edited content got in.
    Edit("templates/Level2.json", "\"charCount\": 5", "\"charCount\": 4");
    for (const auto& c : cases) {
        Edit(c.file, c.from, c.to);
        reload.Poll();
        EXPECT_NE(reload.error().find(c.says), std::string::npos) << reload.error();
        engine.RunFrames(2, 1.0f / 60.0f);
        EXPECT_EQ(level(), before) << "the running scene stays";
        EXPECT_EQ(level()->charCount, 5);
        EXPECT_TRUE(engine.log().Contains("live reload: kept the running scene"));
    }
    // Failed attempts are not counted as reloads.
    EXPECT_EQ(reload.reloads(), 0);
}
