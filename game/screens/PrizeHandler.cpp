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
    if (!prizeRule) return;
    UIManager& ui = *UIManager::I;
    PrizeCanvas& copy = Pelk::Instantiate(*canvasTemplate, &ui.GetPanel().success->transform());
    crntOne = &copy;
    ui.GetButtons().getPrize = copy.btnReceivePrize;
}

void PrizeHandler::ShowPrizeProcess() {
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
    SaveLoadManager::SetPrizeTaken(_fullPrize);
    AnalyticsHandler::PrizeClaimed(_fullPrize, CoinCounter::I ? CoinCounter::I->claimBonus : 0);
    _fullPrize = -1;
    CoinCounter::OnClaim();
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
