#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

/// The question whether to share anonymous play statistics, in a card of its own over whatever
/// screen hosts it: asked once at first start (when the engine asks for it), and opened again from
/// a settings button as the statistics setting, with a switch and "Delete my statistics". Its
/// buttons call its own actions ("ConsentPanel.Answer", ".Open", ".Toggle", ".Delete", ".Close"),
/// so any panel can host it.
class ConsentPanel : public Pelk::Component {
    PELK_COMPONENT(ConsentPanel)
  public:
    /// The card's group: faded in and out, blocking the screen below while shown.
    Pelk::Ref<Pelk::UiGroup> group;
    /// The yes / no buttons of the first question.
    Pelk::Ref<Pelk::SceneObject> questionButtons;
    /// The switch, delete and close buttons of the setting.
    Pelk::Ref<Pelk::SceneObject> settingButtons;
    /// The switch's label ("SHARING: ON" / "SHARING: OFF").
    Pelk::Ref<Pelk::UiText> switchLabel;
    /// A line under the buttons that confirms what was done.
    Pelk::Ref<Pelk::UiText> note;
    /// Fade time of the card, in seconds.
    float fadeTime = 0.2f;

    /// The first question's answer: stored, and the card goes.
    void Answer(bool share);
    /// Shows the card as the statistics setting.
    void Open();
    /// Flips the stored answer.
    void Toggle();
    /// "Delete my statistics": the outbox goes, one deletion request is sent; sharing is off.
    void Delete();
    void Close();
    /// True while the card is shown (or fading in).
    [[nodiscard]] bool shown() const { return _shown; }

    void OnStart() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    void Show(bool question);
    void Refresh();
    bool _shown = false;
};
