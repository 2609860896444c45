#include "game/flow/GameManager.h"

#include <string>

#include "game/flow/AnalyticsHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/flow/WrappingAdd.h"
#include "game/launch/PlayerController.h"
#include "game/launch/TouchHandler.h"
#include "game/screens/GameFeel.h"
#include "game/screens/UIManager.h"
#include "platform/loop/Engine.h"
#include "platform/services/AnalyticsOutbox.h"

namespace {
std::string ShownLevelText() {
    return std::to_string(WrappingAdd(SaveLoadManager::GetLevel(), 1));
}
}  // namespace

void GameManager::OnStartGame() {
    if (isRunning || !canStart) return;
    canStart = false;
    Pelk::Analytics::LevelStarted(ShownLevelText());
    UIManager::I->OnGameStarted();
    TouchHandler::I->OnGameStarted();
    PlayerController::I->OnGameStarted();
    isRunning = true;
}

void GameManager::OnLevelCompleted() {
    // The first end of a level decides it: a completion still scheduled when the
    // level has failed is dropped.
    if (!isRunning) return;
    isRunning = false;
    canStart = false;
    // The score is kept: it joins the coin balance that the success panel counts up into.
    SaveLoadManager::AddCoin(UIManager::I->Score());
    AnalyticsHandler::CoinsEarned(UIManager::I->Score(), ShownLevelText());
    GameFeel::OnSuccess();
    UIManager::I->OnSuccess(true);
}

void GameManager::OnLevelFailed() {
    // A failure after the level was completed (or before it started) is dropped.
    if (!isRunning) return;
    isRunning = false;
    canStart = false;
    GameFeel::OnFail();
    UIManager::I->OnFail();
}

void GameManager::ReloadScene(bool isSuccess) {
    std::string level = ShownLevelText();
    if (UIManager::I) AnalyticsHandler::LevelOutcome(UIManager::I->Score(), isSuccess);
    Pelk::Analytics::LevelFinished(isSuccess, 0.0f, level, {});
    if (isSuccess) SaveLoadManager::IncreaseLevel();
    Pelk::Engine::Current().LoadScene("Game");
}
