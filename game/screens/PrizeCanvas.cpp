/*
 * Holds the widgets that the prize code fills in, and passes the button's press on to the
 * PrizeHandler singleton, if there is one.
 */
#include "game/screens/PrizeCanvas.h"

#include "game/screens/PrizeHandler.h"

void PrizeCanvas::ReceivePrize() {
    if (PrizeHandler* handler = PrizeHandler::I.Get()) handler->ReceivePrize();
}

void PrizeCanvas::Reflect(Pelk::FieldVisitor& v) {
    v("canvasGroup", canvasGroup);
    v("img_prizeBg", img_prizeBg);
    v("img_prizeVisible", img_prizeVisible);
    v("img_sunShine", img_sunShine);
    v("txt_percentage", txt_percentage);
    v("btnReceivePrize", btnReceivePrize);
}
