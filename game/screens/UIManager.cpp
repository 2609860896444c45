#include "game/screens/UIManager.h"

#include <algorithm>
#include <string>

#include "game/flow/Configs.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveLoadManager.h"
#include "game/flow/WrappingAdd.h"
#include "game/launch/CharController.h"
#include "game/screens/CoinCounter.h"
#include "game/screens/GameFeel.h"
#include "game/screens/PrizeCanvas.h"
#include "game/screens/PrizeHandler.h"
#include "game/screens/SoundBoard.h"
#include "game/screens/SwitchIcon.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Engine.h"
#include "platform/services/Culture.h"
#include "platform/ui/UiTweens.h"
#include "toolkit/DelayedAction.h"
#include "toolkit/extentions/colors/ColorExtentions.h"

using Pelk::Ref;
namespace Tweens = Pelk::Tweens;
using Pelk::UiGroup;
using Pelk::Toolkit::DelayedAction;

void UIManager::OnStart() {
    // Room for a long row and what its gates add, so that counting finishers in play asks the
    // heap for nothing; past that the list grows as any.
    lsChar.reserve(64);
    UpdateTexts();
    UpdateHapticStatus();
}

void UIManager::Reflect(Pelk::FieldVisitor& v) {
    v("pnl", pnl);
    v("img", img);
    v("btn", btn);
    v("txt", txt);
    v("lsChar", lsChar);
    v("scoreSecond", scoreSecond);
}

void UIManager::ShowButton(const Ref<Pelk::UiButton>& button, bool show) {
    button->object().SetActive(show);
}

void UIManager::FadeInAndOutPanels(UiGroup& _in, float holdIn) {
    Ref<UiGroup> previous = activePanel;
    // Set before any fade begins, so a further call during the fade treats the incoming panel as
    // the one to fade out.
    activePanel = &_in;
    Ref<UiGroup> next = &_in;
    auto fadeIn = [next, holdIn] {
        if (!next) return;
        Tweens::Fade(*next, 1.0f, Configs::UI::FadeOutTime).SetDelay(holdIn).OnComplete([next] {
            if (!next) return;
            // Input is enabled only once the panel is fully visible, so a half-faded button can't
            // be pressed.
            next->interactable = true;
            next->blocksRaycasts = true;
        });
    };
    if (UiGroup* old = previous.Get()) {
        // The outgoing panel gives up input at once, before its fade, so a second tap can't repeat
        // its action.
        old->interactable = false;
        old->blocksRaycasts = false;
        // The fades run one after the other: with a previous panel and no hold, the new one is
        // ready after twice FadeOutTime.
        Tweens::Fade(*old, 0.0f, Configs::UI::FadeOutTime).OnComplete(fadeIn);
    } else {
        fadeIn();
    }
}

void UIManager::Initialize(bool isButtonDerived) {
    // The play button and the tap prompt are alternatives; exactly one of them is shown.
    ShowButton(btn.play, isButtonDerived);
    img.taptoStart->object().SetActive(!isButtonDerived);
    FadeInAndOutPanels(*pnl.mainMenu);
}

void UIManager::StartGame() {
    GameFeel::OnPress();
    GameManager::OnStartGame();
}

void UIManager::OnGameStarted() {
    FadeInAndOutPanels(*pnl.gameIn);
    // The hint belongs to the first level alone, which is stored as 0.
    if (SaveLoadManager::GetLevel() != 0) return;
    Pelk::UiText& tutorial = *txt.tutorial;
    tutorial.object().SetActive(true);
    Tweens::Scale(tutorial.transform(), Pelk::Vector3(1.2f, 1.2f, 1.2f), 0.6f)
        .SetEase(Pelk::Ease::InElastic)
        .SetLoops(-1, Pelk::LoopType::Yoyo);
    // The text may be gone when the three seconds are up, so the action holds a Ref and tests it.
    Ref<Pelk::UiText> hint = &tutorial;
    DelayedAction(
        [hint] {
            if (hint) hint->object().SetActive(false);
        },
        3.0f)
        .Execute(*this);
}

void UIManager::OnFail() {
    // The slow beat on the failing body plays out before the panel comes over it (the panels'
    // fades run on game time, slowed in the beat).
    const GameFeel* feel = GameFeel::I.Get();
    // The product turns real seconds into game seconds: 0.8 s left at a scale of 0.25 gives a hold
    // of 0.2, which lasts 0.8 s while time is slowed. Without a GameFeel there is no hold.
    FadeInAndOutPanels(*pnl.fail, feel ? feel->slowMotionLeft() * feel->slowMotionScale : 0.0f);
}

void UIManager::OnSuccess(bool hasPrize) {
    _won = true;
    StartTask(ScoreCounter());
    // The prize handler's fallback comes back here with false: the balance counts up once.
    if (hasPrize) CoinCounter::OnLevelWon(Score());
    if (hasPrize) {
        ShowButton(btn.nextLevel, false);
        PrizeHandler::I->ShowPrizeProcess();
    } else {
        ShowButton(btn.nextLevel, true);
        FadeInAndOutPanels(*pnl.success);
    }
}

void UIManager::ReloadScene(bool isSuccess) {
    GameFeel::OnPress();
    GameManager::ReloadScene(isSuccess);
}

Pelk::FrameTask UIManager::ScoreCounter() {
    int tempScore = Score();
    float tempScoreSecond = scoreSecond / static_cast<float>(tempScore);
    Pelk::Debug::Log(Pelk::Culture::Current().FormatFloat(tempScoreSecond));
    // Step i is due at start + i * tempScoreSecond, counted from the start rather than from the
    // frame the last step showed in: steps shorter than a frame show together, and the total
    // lands scoreSecond after the start whatever the frame time.
    Pelk::Engine& engine = Pelk::Engine::Current();
    const double start = engine.time();
    // A character landing while the count runs raises the score: the count runs on to it at the
    // same pace (a count that started at 0 takes scoreSecond a point).
    const double step = tempScore > 0 ? tempScoreSecond : scoreSecond;
    ++_counting;
    int i = 0;
    while (i < Score()) {
        co_await Pelk::WaitSeconds{static_cast<float>(start + step * (i + 1) - engine.time())};
        const int total = Score();
        // The same tolerance as the scheduler's for sums of frame times that land on a step.
        const double due = (engine.time() - start + 1e-6) / step;
        i = due >= static_cast<double>(total) ? total : std::max(i + 1, static_cast<int>(due));
        txt.score->SetText(std::to_string(i));
        GameFeel::OnCountTick();
    }
    --_counting;
    co_await Pelk::WaitSeconds{0.1f};
}

void UIManager::UpdateTexts() {
    // Saved levels count from 0, so level 0 reads "LEVEL 1".
    txt.level->SetText("LEVEL " + std::to_string(WrappingAdd(SaveLoadManager::GetLevel(), 1)));
}

void UIManager::UpdateHapticStatus() {
    using Pelk::Extentions::Colors::ColorExtentions;
    // Only the alpha changes, so each icon keeps its tint and stays faintly visible when vibration
    // is off.
    for (const Ref<Pelk::UiImage>& icon : img.vibrations)
        icon->color = ColorExtentions::SetAlpha(icon->color, SaveLoadManager::HasVibration() ? 1.0f : 0.1f);
    SwitchIcon::RefreshAll();
}

void UIManager::ChangeHapticStatus() {
    // Runs under the vibration setting as it was before the change, the reverse of the order in
    // ChangeSoundStatus.
    GameFeel::OnPress();
    SaveLoadManager::ChangeVibrationStatus();
}

void UIManager::ChangeSoundStatus() {
    SaveLoadManager::ChangeSoundStatus();
    // The board keeps its own copy of the switch, so it has to reread it after the change and
    // before the press below.
    SoundBoard::Refresh();
    SwitchIcon::RefreshAll();
    // Heard only when the switch has just been turned on.
    GameFeel::OnPress();
}

void UIManager::ChangeShakeStatus() {
    GameFeel::OnPress();
    SaveLoadManager::ChangeShakeStatus();
    SwitchIcon::RefreshAll();
}

int UIManager::Score() const {
    int score = 0;
    for (const Ref<CharController>& c : lsChar)
        if (c) score = WrappingAdd(score, c->year);
    return score;
}

void UIManager::ShowJoystickHighlights(int area) {
    // An area outside the list, such as -1, matches no index and turns every highlight off.
    for (std::size_t k = 0; k < img.joystickHighlights.size(); ++k)
        img.joystickHighlights[k]->object().SetActive(static_cast<int>(k) == area);
}

// Only searches, and adds nothing: true means the character's object is not in the list yet.
// Objects are compared, not component pointers, and a null argument also gives true.
bool UIManager::FindAndAddList(const CharController* _char) const {
    for (const Ref<CharController>& c : lsChar)
        if (c && _char && &c->object() == &_char->object()) return false;
    return true;
}

bool UIManager::AddFinished(CharController& c) {
    if (!FindAndAddList(&c)) return false;
    lsChar.push_back(&c);
    if (_won) {
        // The level's score went to the coins when it was won: this counter joins them now.
        SaveLoadManager::AddCoin(c.year);
        if (_counting == 0 && txt.score && Score() > 0) txt.score->SetText(std::to_string(Score()));
    }
    return true;
}

void UIManager::OnPrizeShow(float percentage, PrizeCanvas& prizeCanvas) {
    ShowButton(btn.nextLevel, false);
    ShowButton(btn.getPrize, false);
    FadeInAndOutPanels(*pnl.success);
    Ref<PrizeCanvas> canvas = &prizeCanvas;
    DelayedAction(
        [this, percentage, canvas] {
            if (!canvas) return;
            AnimatePrize(percentage, *canvas).OnComplete([this, percentage, canvas] {
                if (!canvas) return;
                if (percentage < 1.0f) {
                    ShowButton(btn.nextLevel, true);
                    return;
                }
                ShowButton(btn.getPrize, true);
                SoundBoard::Play(SoundBoard::Sound::PrizeFull);
                canvas->img_sunShine->object().SetActive(true);
                canvas->img_prizeBg->SetEnabled(false);
                Pelk::Transform& pop = canvas->img_prizeVisible->transform();
                Tweens::Scale(pop, Pelk::Vector3::one() * 1.1f, 0.2f).OnComplete([&pop] {
                    Tweens::Scale(pop, Pelk::Vector3::one() * 0.95f, 0.1f).OnComplete([&pop] {
                        Tweens::Scale(pop, Pelk::Vector3::one() * 1.05f, 0.1f).OnComplete([&pop] {
                            Tweens::Scale(pop, Pelk::Vector3::one(), 0.3f);
                        });
                    });
                });
                DelayedAction([this] { ShowButton(btn.nextLevel, true); }, 3.0f).Execute(*this);
            });
        },
        2.0f * Configs::UI::FadeOutTime)
        .Execute(*this);
}

Pelk::Tween UIManager::AnimatePrize(float percentage, PrizeCanvas& prizeCanvas) {
    fillAmount = 0.0f;
    Ref<PrizeCanvas> canvas = &prizeCanvas;
    return Tweens::Float(*this, fillAmount, percentage, 2.0f * percentage,
                         [this](float f) { fillAmount = f; })
        .SetEase(Pelk::Ease::Linear)
        .OnUpdate([this, canvas, step = 0]() mutable {
            if (!canvas) return;
            // A pluck each twentieth of the fill, higher as it rises.
            if (const int now = static_cast<int>(fillAmount * 20.0f); now > step) {
                step = now;
                SoundBoard::Play(SoundBoard::Sound::PrizeFill, 0.6f, 0.8f + 0.8f * fillAmount);
            }
            canvas->txt_percentage->SetText("%" +
                                            Pelk::Culture::Current().FormatNumber(fillAmount * 100.0f, "00"));
            canvas->img_prizeVisible->SetFillAmount(fillAmount);
        });
}
