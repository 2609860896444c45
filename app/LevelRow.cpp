#include "app/LevelRow.h"

#include "app/RunSummary.h"
#include "game/GameComponents.h"
#include "game/flow/SaveLoadManager.h"
#include "game/play/Autoplay.h"
#include "platform/loop/Engine.h"
#include "platform/services/PrefsStore.h"
#include "platform/ui/UiButton.h"

namespace {

/// Moves on from a decided level to the next as a player would: the next-level control after a
/// win (the prize first when it is offered); after a loss the progress is set to the next level
/// and the retry control pressed. True once a control was pressed.
bool PressOnToNextLevel(int shownNext) {
    if (CurrentGameStatus().result == "success") return Autoplay::PressNextLevel();
    Pelk::UiButton* retry = Autoplay::ReachableRetry();
    if (!retry) return false;
    Pelk::Prefs::SetInt(SaveLoadManager::KEY_LEVEL, shownNext - 1);
    retry->Press();
    return true;
}

}  // namespace

LevelRow::LevelRow(Pelk::Engine& engine, RunSummary& summary, int first, int last, double limit,
                   std::function<void(const std::string&)> line)
    : _engine(engine), _summary(summary), _level(first), _last(last), _limit(limit), _line(std::move(line)) {}

bool LevelRow::AfterFrame() {
    const bool timedOut = _engine.unscaledTime() - _levelStart >= _limit;
    if (!_decided && (_summary.finished() || timedOut)) {
        _line(WithWall(_summary.Line(), _levelWall));
        _decided = true;
        if (_level >= _last || timedOut) return false;
    }
    if (_decided && PressOnToNextLevel(_level + 1)) {
        ++_level;
        _decided = false;
        _levelStart = _engine.unscaledTime();
        _levelWall = std::chrono::steady_clock::now();
        if (auto* autoplay = _engine.Module<Autoplay>()) autoplay->Restart();
    }
    return true;
}
