#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

/// The root of the prize canvas template: the prize's picture as a background and as a fill, a
/// glow for a full prize, the percentage text and the receive-prize button. Bind the button to
/// "PrizeCanvas.ReceivePrize" on this object.
class PrizeCanvas : public Pelk::Component {
    PELK_COMPONENT(PrizeCanvas)
  public:
    Pelk::Ref<Pelk::UiGroup> canvasGroup;
    Pelk::Ref<Pelk::UiImage> img_prizeBg;
    Pelk::Ref<Pelk::UiImage> img_prizeVisible;
    Pelk::Ref<Pelk::UiImage> img_sunShine;
    Pelk::Ref<Pelk::UiText> txt_percentage;
    Pelk::Ref<Pelk::UiButton> btnReceivePrize;

    /// The receive-prize control: takes the full prize on show (PrizeHandler::ReceivePrize).
    void ReceivePrize();

    void Reflect(Pelk::FieldVisitor& v) override;
};
