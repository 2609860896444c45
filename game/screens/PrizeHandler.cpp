#include "game/screens/PrizeHandler.h"

#include "game/flow/AnalyticsHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/screens/CoinCounter.h"
#include "game/screens/PrizeCanvas.h"
#include "game/screens/UIManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Objects.h"

void PrizeHandler::OnStart() {
    // With no track crntOne stays empty, which later sends ShowPrizeProcess down its fallback.
    if (!prizeRule) return;
    UIManager& ui = *UIManager::I;
    PrizeCanvas& copy = Pelk::Instantiate(*canvasTemplate, &ui.GetPanel().success->transform());
    crntOne = &copy;
    ui.GetButtons().getPrize = copy.btnReceivePrize;
}

void PrizeHandler::ShowPrizeProcess() {
    // Cleared first, so a full prize left unclaimed from an earlier showing can't be taken during
    // this one.
    _fullPrize = -1;
    PrizeRule::Prize* prize = crntOne && prizeRule ? prizeRule->GetCurrentRule() : nullptr;
    if (!prize) {
        UIManager::I->OnSuccess(false);
        return;
    }
    AnimatePrize(*prize);
}

void PrizeHandler::AnimatePrize(PrizeRule::Prize& prize) {
    PrizeCanvas& canvas = *crntOne;
    canvas.img_prizeBg->sprite = prize.sprite;
    canvas.img_prizeVisible->sprite = prize.sprite;
    canvas.img_prizeVisible->SetFillAmount(0.0f);
    canvas.canvasGroup->SetAlpha(1.0f);
    // Taking input means both flags here: the receive-prize button must be reachable.
    canvas.canvasGroup->interactable = true;
    canvas.canvasGroup->blocksRaycasts = true;
    if (prize.percentage >= 1.0f) _fullPrize = prizeRule->IndexOf(prize);
    UIManager::I->OnPrizeShow(prize.percentage, canvas);
}

void PrizeHandler::ReceivePrize() {
    if (_fullPrize < 0) return;
    // The flag and the bonus in one store update: a copy of the game sharing the store that took
    // the prize first leaves nothing to add, and nothing to report.
    const bool claimed = SaveLoadManager::ClaimPrize(_fullPrize, CoinCounter::ClaimBonus());
    if (claimed) AnalyticsHandler::PrizeClaimed(_fullPrize, CoinCounter::ClaimBonus());
    _fullPrize = -1;
    if (claimed) CoinCounter::OnClaim();
    UIManager::Buttons& buttons = UIManager::I->GetButtons();
    buttons.getPrize->object().SetActive(false);
    buttons.nextLevel->object().SetActive(true);
}

PrizeCanvas* PrizeHandler::GetCanvas() const {
    return crntOne.Get();
}

void PrizeHandler::Reflect(Pelk::FieldVisitor& v) {
    v("canvasTemplate", canvasTemplate);
    v("prizeRule", prizeRule);
    v("crntOne", crntOne);
}
