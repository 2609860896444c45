/*
 * Turns the saved level count into a chapter title and a row of coloured dots on the menu. OnStart
 * reads the count and either draws the current place at once or starts a coroutine that first
 * celebrates the chapter just finished. Both paths draw through Show, whose dot states OnFrame
 * then reads to pulse the next level's dot.
 */
#include "game/screens/ChapterBar.h"

#include <cmath>

#include "game/flow/SaveLoadManager.h"
#include "game/screens/SoundBoard.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Time.h"
#include "platform/services/PrefsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

using namespace Pelk;

void ChapterBar::Reflect(FieldVisitor& v) {
    v("title", title);
    v("dots", dots);
    v("names", names);
    v("levelsPerChapter", levelsPerChapter);
    v("levelCount", levelCount);
    v("doneColor", doneColor);
    v("nextColor", nextColor);
    v("aheadColor", aheadColor);
    v("flourishSeconds", flourishSeconds);
}

// Wraps the count round the levels, then splits it: with 5 per chapter and 30 levels, 37 becomes
// 7, giving chapter 1, position 2. Raising both sizes to at least 1 keeps the divisions from
// dividing by zero.
std::pair<int, int> ChapterBar::Place(int savedLevel) const {
    const int per = std::max(1, levelsPerChapter);
    const int count = std::max(per, levelCount);
    // A damaged negative entry still places the player on the first level.
    const int played = savedLevel < 0 ? 0 : savedLevel % count;
    return {played / per, played % per};
}

void ChapterBar::OnStart() {
    const int saved = SaveLoadManager::GetLevel();
    const auto [chapter, next] = Place(saved);
    // Taken from the unwrapped count, so it keeps growing on later rounds (35 gives 7) and can
    // still exceed the stored number.
    const int finished = saved / std::max(1, levelsPerChapter);
    if (saved > 0 && next == 0 && Prefs::GetInt(KEY_CHAPTERS_SHOWN, 0) < finished) {
        StartTask(Flourish(finished, saved));
        return;
    }
    Show(chapter, next);
}

void ChapterBar::Show(int chapter, int next) {
    _chapter = chapter;
    _states.assign(dots.size(), Dot::Ahead);
    for (std::size_t k = 0; k < dots.size(); ++k) {
        const int at = static_cast<int>(k);
        _states[k] = at < next ? Dot::Done : (at == next ? Dot::Next : Dot::Ahead);
        if (UiImage* dot = dots[k].Get()) {
            dot->color =
                _states[k] == Dot::Done ? doneColor : (_states[k] == Dot::Next ? nextColor : aheadColor);
            // Undoes whatever scale a pulse or pop left on the dot.
            dot->transform().SetLocalScale(Vector3::one());
        }
    }
    if (UiText* t = title.Get()) {
        std::string text = "CHAPTER " + std::to_string(chapter + 1);
        if (chapter < static_cast<int>(names.size()))
            text += " \u00b7 " + names[static_cast<std::size_t>(chapter)];
        t->SetText(text);
    }
}

FrameTask ChapterBar::Flourish(int finished, int savedLevel) {
    _celebrating = true;
    // Steps back one level to land in the finished chapter: 10 saved gives 9, chapter 1, while 10
    // itself belongs to chapter 2.
    const auto [last, _] = Place(savedLevel - 1);
    Show(last, levelsPerChapter);
    // Must follow Show, which writes the ordinary title.
    if (UiText* t = title.Get()) t->SetText("CHAPTER " + std::to_string(last + 1) + " COMPLETE!");
    // Each dot pops in turn, with a rising pluck, then the whole row glows.
    for (std::size_t k = 0; k < dots.size(); ++k) {
        if (UiImage* dot = dots[k].Get()) {
            Transform& t = dot->transform();
            t.SetLocalScale(Vector3::one() * 0.4f);
            Tweens::Scale(t, Vector3::one() * 1.25f, 0.12f)
                .LinkTo(*this)
                .OnComplete([ref = Ref<UiImage>(dot)] {
                    if (ref) Tweens::Scale(ref->transform(), Vector3::one(), 0.12f);
                });
        }
        SoundBoard::Play(SoundBoard::Sound::PrizeFill, 0.6f, 1.0f + 0.12f * static_cast<float>(k));
        co_await WaitSeconds{0.1f};
    }
    SoundBoard::Play(SoundBoard::Sound::PrizeFull);
    // Stored only once every dot has had its turn, so a flourish cut short earlier is not recorded
    // as shown.
    Prefs::SetInt(KEY_CHAPTERS_SHOWN, finished);
    co_await WaitSeconds{flourishSeconds};
    const auto [chapter, next] = Place(savedLevel);
    Show(chapter, next);
    _celebrating = false;
}

void ChapterBar::OnFrame() {
    // The next level's dot breathes, so the eye finds it.
    _clock += Time::unscaledDeltaTime();
    // Leaves the dots' scale to the flourish's tweens.
    if (_celebrating) return;
    for (std::size_t k = 0; k < dots.size() && k < _states.size(); ++k)
        if (_states[k] == Dot::Next)
            if (UiImage* dot = dots[k].Get())
                dot->transform().SetLocalScale(Vector3::one() * (1.0f + 0.12f * std::sin(_clock * 5.0f)));
}
