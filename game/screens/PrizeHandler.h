#pragma once

#include "game/flow/Singleton.h"
#include "game/screens/PrizeRule.h"
#include "platform/core/Ref.h"

class PrizeCanvas;

/// Puts the prize canvas on the success panel when it starts and, when a level is completed,
/// shows the progress of the current prize (or lets the success panel come without one).
class PrizeHandler : public Singleton<PrizeHandler> {
    PELK_COMPONENT(PrizeHandler)
  public:
    /// Shows the current prize; without a prize track, a canvas or a current prize, calls
    /// UIManager's OnSuccess(false).
    void ShowPrizeProcess();
    /// Marks the full prize on show as taken (by its list index), hides the receive-prize button
    /// and shows the next-level button. Does nothing when no full prize is on show.
    void ReceivePrize();
    /// The prize canvas copy on the success panel, or nullptr.
    [[nodiscard]] PrizeCanvas* GetCanvas() const;

    void OnStart() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    void AnimatePrize(PrizeRule::Prize& prize);

    Pelk::Ref<PrizeCanvas> canvasTemplate;
    /// The prize track; may be left unset.
    Pelk::Ref<PrizeRule> prizeRule;
    Pelk::Ref<PrizeCanvas> crntOne;
    /// List index of the full prize on show, or -1.
    int _fullPrize = -1;
};
