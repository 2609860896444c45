/*
 * Turns the options, a recording and the presence of a display into a RunPlan, without touching
 * the engine. A replay by frames takes its start from the recording, a timed one from the options.
 * Headless is settled before the pace and the time limit, which depend on it. A refusal does not
 * stop the work: the plan is still filled in, so the caller must check the refusal first.
 */
#include "app/RunPlan.h"

#include <cmath>
#include <cstdio>

#include "app/ExitCodes.h"
#include "platform/input/Recording.h"

namespace {

void Refuse(RunPlan& plan, std::string why, int code) {
    plan.refusal = std::move(why);
    plan.refusalCode = code;
}

/// What the run starts from: the options, or for a replay by frames the recording's own.
void TakeStart(RunPlan& plan, const Options& o, const Pelk::Recording* replay) {
    plan.seed = o.seed;
    plan.scene = o.scene;
    // A row of levels 3 to 7 gives 3 and 7; a single level 5 gives 5 and 5.
    plan.firstLevel = o.levelsFrom > 0 ? o.levelsFrom : o.level;
    plan.lastLevel = o.levelsFrom > 0 ? o.levelsTo : plan.firstLevel;
    plan.width = o.width;
    plan.height = o.height;
    plan.autoplay = o.autoplay;
    if (!replay || replay->timed) return;
    plan.seed = replay->seed;
    if (!replay->scene.empty()) plan.scene = replay->scene;
    plan.firstLevel = plan.lastLevel = replay->level;
    plan.autoplay = replay->autoplay;
    // Width and height are taken as a pair; a recording without a width keeps the options' size.
    if (replay->screenWidth > 0) {
        plan.width = replay->screenWidth;
        plan.height = replay->screenHeight;
    }
}

void TakePace(RunPlan& plan, const Options& o, const Pelk::Recording* replay) {
    const bool framed = replay && !replay->timed;
    if (framed)
        plan.pacing = o.realTime ? Pacing::Paced : Pacing::Recorded;
    else
        plan.pacing = plan.headless ? Pacing::Fixed : Pacing::WallClock;
    if (o.levelsFrom > 0)
        plan.ending = Ending::RowsEnd;
    else if (framed)
        plan.ending = Ending::RecordingsEnd;
    // A recording ends with its level's outcome (unless it waits for a screenshot).
    else
        plan.ending = !o.record.empty() && o.screenshot.empty() ? Ending::Outcome : Ending::TimeLimit;
    // With no time given, a headless run gets 60 seconds and a window gets no limit.
    plan.limit = o.seconds > 0.0 ? o.seconds : (plan.headless ? 60.0 : 0.0);
}

}  // namespace

RunPlan PlanRun(const Options& o, const Pelk::Recording* replay, bool hasDisplay) {
    RunPlan plan;
    TakeStart(plan, o, replay);
    const bool levelRun = plan.firstLevel > 0;
    plan.headless = o.headless || (!hasDisplay && o.screenshot.empty());
    plan.noDisplay = !o.headless && plan.headless;
    plan.offscreenShot = plan.headless && !o.screenshot.empty();
    plan.scratchStore = levelRun && o.dataDir.empty();
    TakePace(plan, o, replay);

    const bool replaying = replay != nullptr;
    // Autoplay, a replay and an input script bring their own presses, so a tap here would be one
    // too many.
    plan.tapPlay = levelRun && !plan.autoplay && !replaying && o.inputScript.empty();
    plan.liveReload = !plan.headless && !replaying;
    plan.followLevel = !plan.headless;
    plan.edit = o.edit;
    plan.failIncomplete = replaying && !replay->complete() && !o.partial;

    // What needs a window is refused before playing a minute headless for nothing.
    const char* needsWindow = o.edit       ? "--edit opens the level editor in a window"
                              : o.realTime ? "--real-time plays at a display's pace, in a window"
                                           : nullptr;
    if (plan.headless && needsWindow)
        Refuse(plan,
               std::string(needsWindow) +
                   ": this run has none (--headless, or neither DISPLAY nor WAYLAND_DISPLAY is set)",
               kExitUsage);
    // A screenshot the run would never reach is refused before playing it.
    const double at = o.screenshotAt;
    // The isfinite test turns away NaN and infinity. With a limit of 60, a time of 60 passes and
    // 75 is refused; without a limit, 0 and every later finite time pass.
    if (!o.screenshot.empty() &&
        !(std::isfinite(at) && at >= 0.0 && (plan.limit <= 0.0 || at <= plan.limit))) {
        char why[160];
        // Without a limit HUGE_VAL prints as inf. This refusal replaces one made above, so its
        // exit code wins.
        std::snprintf(why, sizeof why, "no screenshot: --at %g is not a time within the run (0 to %g s)", at,
                      plan.limit > 0.0 ? plan.limit : HUGE_VAL);
        Refuse(plan, why, kExitFailure);
    }
    return plan;
}
