// The plan of a run, worked out from the options and a recording before anything starts, and the
// frame times it is played with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FrameClock.h"
#include "app/RunPlan.h"
#include "platform/core/Assets.h"
#include "platform/input/Recording.h"

namespace {

// A complete recording whose values differ from those the tests put in their options (seed 77
// against 5), so an assertion shows which side the plan followed. `timed` makes it stand for the
// older timeline format. The non-empty `result` marks it as complete; a test clears it to get a
// cut one.
Pelk::Recording Recorded(bool timed = false) {
    Pelk::Recording r;
    r.seed = 77;
    r.scene = "Cannon";
    r.level = 4;
    r.screenWidth = 720;
    r.screenHeight = 1280;
    r.autoplay = true;
    r.frameTimes = {0.02f, 0.02f};
    r.result = "level=4 result=success";
    r.timed = timed;
    return r;
}

TEST(RunPlan, FollowsTheOptionsAndTheDisplay) {
    // `display` is an input along with `options`; the fields after it are what the plan must hold.
    // The `headless` here is therefore the plan's, which can be true when the option is not set.
    struct Case {
        const char* what;
        Options options;
        bool display;
        Pacing pacing;
        Ending ending;
        double limit;
        bool headless;
    };
    Options plain, headless, record, row, seconds, shot;
    headless.headless = true;
    record.headless = true;
    record.record = "run.rec";
    row.headless = row.autoplay = true;
    row.levelsFrom = 2;
    row.levelsTo = 5;
    seconds.seconds = 3.5;
    shot.screenshot = "shot.png";
    // The options are copied into the table, so they have to be filled in before it. A limit of
    // 0.0 appears only for runs in a window that set no `seconds`; runs without a window get 60 s
    // by default.
    const std::vector<Case> cases = {
        {"a window", plain, true, Pacing::WallClock, Ending::TimeLimit, 0.0, false},
        {"no display", plain, false, Pacing::Fixed, Ending::TimeLimit, 60.0, true},
        {"headless asked", headless, true, Pacing::Fixed, Ending::TimeLimit, 60.0, true},
        {"a recording made", record, true, Pacing::Fixed, Ending::Outcome, 60.0, true},
        {"a row of levels", row, true, Pacing::Fixed, Ending::RowsEnd, 60.0, true},
        {"a time limit", seconds, true, Pacing::WallClock, Ending::TimeLimit, 3.5, false},
        // A screenshot without a display tries a window (an offscreen one where SDL has it).
        {"a screenshot, no display", shot, false, Pacing::WallClock, Ending::TimeLimit, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunPlan plan = PlanRun(c.options, nullptr, c.display);
        EXPECT_TRUE(plan.refusal.empty()) << plan.refusal;
        EXPECT_EQ(plan.pacing, c.pacing);
        EXPECT_EQ(plan.ending, c.ending);
        EXPECT_EQ(plan.limit, c.limit);
        EXPECT_EQ(plan.headless, c.headless);
        // True only when the missing display, not the option, made the run headless. "no display"
        // gives true; "headless asked" gives false, as it has a display; the screenshot case gives
        // false, as its plan is not headless.
        EXPECT_EQ(plan.noDisplay, !c.display && c.headless && !c.options.headless);
        EXPECT_EQ(plan.liveReload, !c.headless);
    }
    // The table does not look at the levels, so the row is planned once more to check that both
    // its ends, 2 and 5, reach the plan.
    RunPlan rowPlan = PlanRun(row, nullptr, true);
    EXPECT_EQ(rowPlan.firstLevel, 2);
    EXPECT_EQ(rowPlan.lastLevel, 5);
    EXPECT_TRUE(rowPlan.scratchStore);
    EXPECT_FALSE(rowPlan.tapPlay) << "autoplay presses play itself";
}

TEST(RunPlan, AChosenLevelStartsAtOnceOnAScratchStore) {
    Options o;
    o.level = 7;
    RunPlan plan = PlanRun(o, nullptr, true);
    EXPECT_EQ(plan.firstLevel, 7);
    // Without autoplay something has to press play for the chosen level to start, so the plan taps
    // it.
    EXPECT_TRUE(plan.tapPlay);
    EXPECT_TRUE(plan.scratchStore);
    // Only the data folder changes, so the different answer can come from nothing else.
    o.dataDir = "data";
    EXPECT_FALSE(PlanRun(o, nullptr, true).scratchStore) << "a data folder keeps what is played";
}

TEST(RunPlan, AReplayByFramesStartsFromItsRecording) {
    Options o;
    o.headless = true;
    o.replay = "run.rec";
    // Set to lose: the plan has to take the recording's 77 instead.
    o.seed = 5;
    const Pelk::Recording r = Recorded();
    RunPlan plan = PlanRun(o, &r, true);
    EXPECT_EQ(plan.seed, 77u);
    EXPECT_EQ(plan.scene, "Cannon");
    EXPECT_EQ(plan.firstLevel, 4);
    EXPECT_EQ(plan.width, 720);
    EXPECT_EQ(plan.height, 1280);
    EXPECT_TRUE(plan.autoplay);
    EXPECT_EQ(plan.pacing, Pacing::Recorded);
    EXPECT_EQ(plan.ending, Ending::RecordingsEnd);
    EXPECT_FALSE(plan.tapPlay);
    // The recording has its result, so there is nothing incomplete to fail on.
    EXPECT_FALSE(plan.failIncomplete);

    // Real time needs a window, so headless is switched off before it is asked for; together they
    // would be refused.
    o.headless = false;
    o.realTime = true;
    EXPECT_EQ(PlanRun(o, &r, true).pacing, Pacing::Paced);
    EXPECT_FALSE(PlanRun(o, &r, true).liveReload) << "a replay plays the content it was given";

    // The older timeline brings only its events: the options still say the rest.
    const Pelk::Recording timeline = Recorded(true);
    // With real time off and a display present, the timeline is paced like a plain window run. Its
    // own seed of 77 is ignored and the option's 5 is kept.
    o.realTime = false;
    RunPlan old = PlanRun(o, &timeline, true);
    EXPECT_EQ(old.seed, 5u);
    EXPECT_EQ(old.pacing, Pacing::WallClock);
    EXPECT_EQ(old.ending, Ending::TimeLimit);

    Pelk::Recording cut = Recorded();
    // An empty result is all that marks a recording as cut; its frames and the other fields are
    // unchanged.
    cut.result.clear();
    EXPECT_TRUE(PlanRun(o, &cut, true).failIncomplete);
    o.partial = true;
    EXPECT_FALSE(PlanRun(o, &cut, true).failIncomplete);
}

// A refusal is returned in the plan, as a code and a text, and not thrown. Code 64 goes with
// options that do not fit the kind of run, and 1 with a screenshot time that the run never
// reaches.
TEST(RunPlan, RefusesWhatTheRunCannotDo) {
    struct Case {
        Options options;
        bool display;
        int code;
        std::string says;
    };
    Options edit, realTime, headlessEdit, late, beyond;
    edit.edit = true;
    headlessEdit.edit = true;
    headlessEdit.headless = true;
    realTime.realTime = true;
    realTime.replay = "run.rec";
    // No `seconds` is set, so the headless default of 60 s applies and 61 lies outside it.
    late.headless = true;
    late.screenshot = "shot.png";
    late.screenshotAt = 61.0;
    // Copied from `late` to keep its headless screenshot; its own limit of 2 s then replaces the
    // default, and 2.5 lies outside that.
    beyond = late;
    beyond.seconds = 2.0;
    beyond.screenshotAt = 2.5;
    const Pelk::Recording r = Recorded();
    // Builds the full expected message, so that each option refused for want of a window must give
    // the same explanation.
    auto noWindow = [](const std::string& what) {
        return what + ": this run has none (--headless, or neither DISPLAY nor WAYLAND_DISPLAY is set)";
    };
    const std::vector<Case> cases = {
        {edit, false, 64, noWindow("--edit opens the level editor in a window")},
        {realTime, false, 64, noWindow("--real-time plays at a display's pace, in a window")},
        // --headless asks for no window as a missing display does: the same check, the same words.
        {headlessEdit, true, 64, noWindow("--edit opens the level editor in a window")},
        {late, true, 1, "--at 61 is not a time within the run (0 to 60 s)"},
        {beyond, true, 1, "--at 2.5 is not a time within the run (0 to 2 s)"},
    };
    for (const Case& c : cases) {
        // Only the real-time case names a replay, so it alone is planned with a recording; the
        // others pass null, as a run without a replay does.
        RunPlan plan = PlanRun(c.options, c.options.replay.empty() ? nullptr : &r, c.display);
        EXPECT_EQ(plan.refusalCode, c.code) << c.says;
        EXPECT_NE(plan.refusal.find(c.says), std::string::npos) << plan.refusal;
    }
    // The table holds its own copy of `edit`, so this change does not reach it. With a display,
    // the editor and a screenshot may be asked for together.
    edit.screenshot = "shot.png";
    EXPECT_TRUE(PlanRun(edit, nullptr, true).refusal.empty());
}

TEST(FrameClock, GivesTheProjectsTickTheRecordingsFramesOrItsTicksAtTheDisplaysPace) {
    Pelk::ProjectSettings settings;
    settings.tickTimestep = 0.02f;
    settings.maximumDeltaTime = 0.1f;
    FrameClock fixed(Pacing::Fixed, settings);
    EXPECT_EQ(fixed.Next(0), 0.02f);
    // The argument jumps from 0 to 1000 and the step stays the same: fixed pacing depends only on
    // the project's timestep.
    EXPECT_EQ(fixed.Next(1000), 0.02f);
    // Fixed pacing has no last tick of its own; the largest value means that the clock never ends
    // the run.
    EXPECT_EQ(fixed.lastTick(), INT64_MAX);

    FrameClock recorded(Pacing::Recorded, settings, {0.01f, 0.03f});
    EXPECT_EQ(recorded.Next(0), 0.01f);
    EXPECT_EQ(recorded.Next(0), 0.03f);
    // Two frame times were given, so the third call has none left and returns an empty value,
    // which ends the replay.
    EXPECT_EQ(recorded.Next(1), std::nullopt);

    // Frames of 10, 30 and 50 ms reach 10, 40 and 90 ms: the ticks of 20 ms begun by then are one,
    // one and three. The paced run stops once it has played the five, however its own frames come.
    FrameClock paced(Pacing::Paced, settings, {0.01f, 0.03f, 0.05f});
    // The five ticks begin at 0, 20, 40, 60 and 80 ms. The one at exactly 40 ms belongs to the
    // third frame, as the second ends there, which gives 1 + 1 + 3.
    EXPECT_EQ(paced.lastTick(), 5);
    // The argument is the number of ticks already played: after four one is still due, after five
    // the run is over.
    EXPECT_TRUE(paced.Next(4).has_value());
    EXPECT_EQ(paced.Next(5), std::nullopt);
    // The call that returned nothing is not counted as a frame.
    EXPECT_EQ(paced.pace().frames, 1);

    // The wall clock: at least the shortest frame a recording may hold, however fast it is asked.
    FrameClock wall(Pacing::WallClock, settings);
    // The calls follow each other with almost no time between them, so the measured time alone
    // would fall below the lower bound.
    for (int i = 0; i < 3; ++i) {
        std::optional<float> dt = wall.Next(0);
        // Fatal, because the next lines read the value, which must not be done on an empty
        // optional.
        ASSERT_TRUE(dt.has_value());
        EXPECT_GE(*dt, Pelk::Recording::kMinFrameSeconds);
        EXPECT_LE(*dt, Pelk::Recording::kMaxFrameSeconds);
    }
}

}  // namespace
