#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/StateTable.h"

/// The game's seam for analytics events, alive for the whole run: the session's start (its end is
/// written when the outbox goes), the game's own events, and the visibility handler that stops
/// game time while the game is hidden. The first instance survives scene loads and registers the
/// handler with the application's hidden/shown signal; later copies remove their own scene object.
class AnalyticsHandler : public Pelk::Component {
    PELK_COMPONENT(AnalyticsHandler)
  public:
    /// The instance that stays alive; none until the first one is created.
    static inline Pelk::EngineRef<AnalyticsHandler> instance;

    /// Time scale 1 while the game is shown, 0 while it is hidden.
    void OnVisibilityChanged(bool isGameShown);
    void InitCallback();
    static void SendEvent(const std::string& s);
    static void SendEvent(const std::string& key, const std::string& label);

    /// Coins a won level added to the balance ("coins_earned").
    static void CoinsEarned(int coins, const std::string& level);
    /// A prize taken with its bonus coins ("prize_claimed").
    static void PrizeClaimed(int prize, int coins);
    /// The real score and outcome, carried by the level-finished report that follows.
    static void LevelOutcome(int score, bool completed);

    /// Called when the application quits; sends nothing.
    void OnApplicationQuit();

    void OnCreate() override;

  private:
    void SendEventForOnce(const std::string& key, const std::string& label);
};
