/*
 * Passes the game's events to the platform's analytics and stops game time while the game is
 * hidden. The first handler created claims the shared instance, survives scene loads, starts the
 * session and subscribes to visibility changes; the reporting methods are static and do not use
 * that instance.
 */
#include "game/flow/AnalyticsHandler.h"

#include "game/screens/SettingsPanel.h"
#include "platform/loop/Objects.h"
#include "platform/loop/Time.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/window/Application.h"

void AnalyticsHandler::OnCreate() {
    if (!instance) {
        instance = this;
        Pelk::KeepAcrossLoads(object());
        Pelk::Analytics::SessionStarted();
        // Tied to this component, so the handler goes with it.
        Pelk::Application::OnVisibilityChanged(*this, [this](bool shown) { OnVisibilityChanged(shown); });
    } else {
        // A later copy goes before it starts a session or subscribes, so neither happens twice
        // while the first handler lives.
        Pelk::Destroy(object());
    }
}

void AnalyticsHandler::OnVisibilityChanged(bool isGameShown) {
    // A level paused under the card stays paused when the game comes back.
    Pelk::Time::SetTimeScale(isGameShown && !SettingsPanel::IsPaused() ? 1.0f : 0.0f);
}

void AnalyticsHandler::InitCallback() {}

// Both SendEvent overloads drop their arguments; the named reports further down are the ones that
// reach Analytics.
void AnalyticsHandler::SendEvent(const std::string&) {}

void AnalyticsHandler::SendEvent(const std::string&, const std::string&) {}

void AnalyticsHandler::SendEventForOnce(const std::string&, const std::string&) {}

void AnalyticsHandler::OnApplicationQuit() {}

void AnalyticsHandler::CoinsEarned(int coins, const std::string& level) {
    Pelk::Analytics::Event("coins_earned", {{"coins", std::int64_t{coins}}, {"level", level}});
}

void AnalyticsHandler::PrizeClaimed(int prize, int coins) {
    Pelk::Analytics::Event("prize_claimed", {{"prize", std::int64_t{prize}}, {"coins", std::int64_t{coins}}});
}

void AnalyticsHandler::LevelOutcome(int score, bool completed) {
    // The outcome is handed over as a note, not as an event of its own like the two above.
    Pelk::Analytics::NoteLevelOutcome(score, completed ? "completed" : "failed");
}
