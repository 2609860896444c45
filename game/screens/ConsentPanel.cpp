/*
 * Drives one card with two faces, the first-start question and the later statistics setting. Show
 * picks the face and fades the card in; Close fades it out. The answer itself lives in Analytics,
 * and Refresh rereads it for the switch label, so it has to run after each change made while the
 * card stays open.
 */
#include "game/screens/ConsentPanel.h"

#include "game/screens/GameFeel.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiTweens.h"

using Pelk::Analytics;
using Pelk::AnalyticsConsent;

void ConsentPanel::Reflect(Pelk::FieldVisitor& v) {
    v("group", group);
    v("questionButtons", questionButtons);
    v("settingButtons", settingButtons);
    v("switchLabel", switchLabel);
    v("note", note);
    v("fadeTime", fadeTime);
}

void ConsentPanel::OnStart() {
    // Hidden at once and without a fade, before the question below may fade the card in from zero.
    if (Pelk::UiGroup* g = group.Get()) {
        g->SetAlpha(0.0f);
        g->interactable = g->blocksRaycasts = false;
    }
    if (Pelk::Engine::Current().options().askAnalyticsConsent &&
        Analytics::Consent() == AnalyticsConsent::NotAsked)
        Show(true);
}

void ConsentPanel::Show(bool question) {
    if (Pelk::SceneObject* q = questionButtons.Get()) q->SetActive(question);
    if (Pelk::SceneObject* s = settingButtons.Get()) s->SetActive(!question);
    if (Pelk::UiText* n = note.Get()) n->SetText("");
    Refresh();
    _shown = true;
    if (Pelk::UiGroup* g = group.Get()) {
        // The card takes every press at once, so none reaches the screen below while it fades in.
        g->interactable = g->blocksRaycasts = true;
        Pelk::Tweens::Fade(*g, 1.0f, fadeTime).LinkTo(*this);
    }
}

void ConsentPanel::Refresh() {
    // Not asked yet and refused both read as OFF.
    if (Pelk::UiText* label = switchLabel.Get())
        label->SetText(Analytics::Consent() == AnalyticsConsent::Granted ? "SHARING: ON" : "SHARING: OFF");
}

void ConsentPanel::Answer(bool share) {
    GameFeel::OnPress();
    Analytics::SetConsent(share);
    Close();
}

void ConsentPanel::Open() {
    GameFeel::OnPress();
    Show(false);
}

void ConsentPanel::Toggle() {
    GameFeel::OnPress();
    // Anything but Granted turns into granted, so an unanswered question counts as off here too.
    Analytics::SetConsent(Analytics::Consent() != AnalyticsConsent::Granted);
    Refresh();
    // Clears the message left by Delete, whose "Sharing is off" would be untrue once the switch is
    // on again.
    if (Pelk::UiText* n = note.Get()) n->SetText("");
}

void ConsentPanel::Delete() {
    GameFeel::OnPress();
    Analytics::DeleteStatistics();
    Refresh();
    if (Pelk::UiText* n = note.Get()) n->SetText("Your statistics are being deleted.\nSharing is off.");
}

void ConsentPanel::Close() {
    _shown = false;
    if (Pelk::UiGroup* g = group.Get()) {
        // Presses reach the screen below from the start of the fade-out, not its end.
        g->interactable = g->blocksRaycasts = false;
        Pelk::Tweens::Fade(*g, 0.0f, fadeTime).LinkTo(*this);
    }
}
