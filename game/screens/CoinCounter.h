#pragma once

#include "platform/core/Component.h"
#include "platform/core/FrameTask.h"
#include "platform/core/Ref.h"
#include "platform/core/StateTable.h"
#include "platform/fwd.h"

/// The coin balance on the screen: shown on the main menu, counted up on the success panel by the
/// score the level has just added, and by the bonus a claimed prize adds, with a few coins flying
/// from the prize into the balance.
class CoinCounter : public Pelk::Component {
    PELK_COMPONENT(CoinCounter)
  public:
    static inline Pelk::EngineRef<CoinCounter> I;

    /// The balance on the main menu.
    Pelk::Ref<Pelk::UiText> menuBalance;
    /// The balance on the success panel.
    Pelk::Ref<Pelk::UiText> successBalance;
    /// A hidden coin picture that the fly-in copies, and where its copies start from.
    Pelk::Ref<Pelk::SceneObject> flyingCoin;
    Pelk::Ref<Pelk::Transform> flyFrom;
    /// Coins added by claiming a full prize.
    int claimBonus = 50;
    /// Seconds the success panel waits before counting the balance up, and how long it counts.
    float countDelay = 1.7f;
    float countSeconds = 1.0f;

    /// The level was won: the balance on the success panel counts up to the stored one.
    static void OnLevelWon(int score);
    /// The coins a full prize adds.
    [[nodiscard]] static int ClaimBonus();
    /// A full prize was claimed (its bonus is in the store): flies coins in and counts the balance up.
    static void OnClaim();
    /// Shows the stored balance at once (after a purchase).
    static void ShowStored();
    /// The balance the success panel shows now.
    [[nodiscard]] int shownBalance() const { return _shown; }

    void OnCreate() override;
    void OnStart() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    /// The claim's coin sounds: one as they set off, then one for each as it lands.
    Pelk::FrameTask CoinSounds(float flight);
    Pelk::FrameTask CountTo(int to, float delay, float seconds);
    void Show(int value);

    int _shown = 0;
};
