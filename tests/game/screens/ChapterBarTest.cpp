// The menu's chapter bar in the real game scene: which chapter it names and what its dots say.

#include <string>
#include <vector>

#include "game/flow/SaveLoadManager.h"
#include "game/screens/ChapterBar.h"
#include "platform/core/SceneObject.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/UiText.h"
#include "tests/game/play/PlayFixture.h"

using namespace Pelk;
using Dot = ChapterBar::Dot;

namespace {

// Stores a level number, loads the scene and compares the chapter, dots and title that the bar
// then shows. Menu writes the preference before LoadGame, so the bar finds it as the scene comes
// up, and runs two frames before any check. Preferences outlast a Menu call, so a second call in
// one test meets what the first left stored.
class ChapterBarTest : public PlayTesting::PlayTest {
  protected:
    ChapterBar& bar() { return First<ChapterBar>(); }
    void Menu(int saved) {
        Prefs::SetInt(SaveLoadManager::KEY_LEVEL, saved);
        LoadGame();
        Frames(2);
    }
};

TEST_F(ChapterBarTest, TheDotsShowTheSavedLevelsChapter) {
    const std::vector<Dot> first{Dot::Next, Dot::Ahead, Dot::Ahead, Dot::Ahead, Dot::Ahead};
    const std::vector<Dot> last{Dot::Done, Dot::Done, Dot::Done, Dot::Done, Dot::Next};
    struct Case {
        int saved;
        int chapter;
        std::vector<Dot> dots;
        const char* title;
    };
    // Saved levels count from zero, five to a chapter: 29 = 5 * 5 + 4 gives chapter index 5,
    // titled 6, with the fifth dot next. 32 comes round to chapter 0 with two dots done, as a
    // saved 2 would.
    for (const Case& c : {Case{0, 0, first, "CHAPTER 1 \u00b7 FIRST FLIGHTS"},
                          Case{4, 0, last, "CHAPTER 1 \u00b7 FIRST FLIGHTS"},
                          Case{29, 5, last, "CHAPTER 6 \u00b7 TRICK GATES"},
                          Case{32,
                               0,
                               {Dot::Done, Dot::Done, Dot::Next, Dot::Ahead, Dot::Ahead},
                               "CHAPTER 1 \u00b7 FIRST FLIGHTS"}}) {
        SCOPED_TRACE(c.saved);
        Menu(c.saved);
        EXPECT_FALSE(bar().celebrating());
        EXPECT_EQ(bar().chapter(), c.chapter);
        EXPECT_EQ(bar().states(), c.dots);
        EXPECT_EQ(bar().title->text, c.title);
        EXPECT_EQ(bar().dots[0]->color, c.dots[0] == Dot::Done ? bar().doneColor : bar().nextColor);
    }
}

TEST_F(ChapterBarTest, AFinishedChapterShowsFullOnceBeforeTheNext) {
    Menu(5);
    ASSERT_TRUE(bar().celebrating());
    EXPECT_EQ(bar().chapter(), 0);
    EXPECT_EQ(bar().states(), std::vector<Dot>(5, Dot::Done));
    EXPECT_EQ(bar().title->text, "CHAPTER 1 COMPLETE!");
    RunFor(3.0f);
    EXPECT_FALSE(bar().celebrating());
    EXPECT_EQ(bar().chapter(), 1);
    EXPECT_EQ(bar().states(), (std::vector<Dot>{Dot::Next, Dot::Ahead, Dot::Ahead, Dot::Ahead, Dot::Ahead}));
    EXPECT_EQ(Prefs::GetInt(ChapterBar::KEY_CHAPTERS_SHOWN), 1);

    // The stored count of 1 survives this reload, so the same saved level goes straight to chapter
    // 1.
    Menu(5);
    EXPECT_FALSE(bar().celebrating()) << "once is enough";
    EXPECT_EQ(bar().chapter(), 1);
}

}  // namespace
