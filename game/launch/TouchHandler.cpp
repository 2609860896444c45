/*
 * Turns pointer presses, holds and releases into aiming and throwing, or into joystick movement.
 * Initialize fills three callbacks for the chosen touch type, and OnFrame feeds them through
 * HandleTouch while IsActive holds. In the core type a drag turns hammerParent while the BurstShot
 * coroutine slides its first child, the arm, and throws one character per run, starting itself
 * again until a release or an empty row. OnGameStarted has to run before a throw, since it finds
 * that arm.
 */
#include "game/launch/TouchHandler.h"

#include <algorithm>

#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/launch/CharController.h"
#include "game/screens/GameFeel.h"
#include "game/screens/UIManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiImage.h"
#include "toolkit/DelayedAction.h"

using namespace Pelk;

namespace {

float RectWidth(const UiImage& image) {
    auto* rect = image.GetComponent<RectLayout>();
    return rect ? rect->rect().width : 0.0f;
}

Level& CurrentLevel() {
    return *LevelHandler::I->GetLevel();
}

}  // namespace

void TouchHandler::Reflect(FieldVisitor& v) {
    v("img_outerCircle", img_outerCircle);
    v("img_innerCircle", img_innerCircle);
    v("useJoystick", useJoystick);
    v("hand", hand);
    v("hammerParent", hammerParent);
    v("currentChar", currentChar);
    v("sensitivty", sensitivty);
    v("fireing", fireing);
}

Vector3 TouchHandler::PointerPosition() {
    Vector2 p = Engine::Current().input().pointerPosition();
    return {p.x, p.y, 0.0f};
}

// Rebinding drops a hold in progress without calling OnUp. Only NONE changes canPlay; the other
// types leave it as it was.
void TouchHandler::Initialize(TouchTypes tt, bool isButtonDerived, bool isStart) {
    isDragging = false;
    switch (tt) {
        case TouchTypes::NONE:
            OnDown = nullptr;
            OnDrag = nullptr;
            OnUp = nullptr;
            canPlay = false;
            break;
        case TouchTypes::Joystick:
            // How far the inner circle may move with its edge still inside the outer one: widths
            // of 200 and 80 give 100 - 40 = 60.
            outerSize = RectWidth(*img_outerCircle) * 0.5f - RectWidth(*img_innerCircle) * 0.5f;
            OnDown = [this] { JoystickDown(); };
            OnDrag = [this] { JoystickDrag(); };
            OnUp = [this] { JoystickUp(); };
            break;
        case TouchTypes::SecondaryMechanic:
            OnDown = [this] { OnDownSecondary(); };
            OnDrag = [this] { OnDragSecondary(); };
            OnUp = [this] { OnUpSecondary(); };
            break;
        default:
            OnDown = [this] { CoreDown(); };
            OnDrag = [this] { CoreDrag(); };
            OnUp = [this] { CoreUp(); };
            break;
    }
    if (isStart) UIManager::I->Initialize(isButtonDerived);
}

void TouchHandler::OnGameStarted() {
    hammer = &hammerParent->transform().GetChild(0).object();
    currentChar = nullptr;
    canPlay = true;
}

bool TouchHandler::IsActive() const {
    return GameManager::isRunning && canPlay;
}

void TouchHandler::Enable(bool isActive) {
    canPlay = isActive;
}

// While IsActive is false HandleTouch does not run and a lift goes unseen, so the hold is ended
// from here.
void TouchHandler::Release() {
    if (!isDragging) return;
    if (OnUp) OnUp();
    isDragging = false;
}

void TouchHandler::OnFrame() {
    if (IsActive()) HandleTouch();
}

void TouchHandler::HandleTouch() {
    Input& input = Engine::Current().input();
    // The press frame runs OnDown alone. On the lift frame OnDrag still runs first, so the last
    // movement counts before OnUp.
    if (isDragging) {
        if (OnDrag) OnDrag();
        if (input.pointerUp()) {
            if (OnUp) OnUp();
            isDragging = false;
        }
    } else if (input.pointerDown()) {
        if (OnDown) OnDown();
        isDragging = true;
    }
}

void TouchHandler::OnPhysicsStep() {
    mousePos = PointerPosition();
    // The marker sits below the finger so the finger does not hide it.
    if (Transform* h = hand.Get()) h->SetPosition({mousePos.x, mousePos.y - 128.0f, mousePos.z});
}

void TouchHandler::JoystickDown() {
    fp = PointerPosition();
    img_outerCircle->transform().SetPosition(fp);
    img_outerCircle->object().SetActive(true);
}

void TouchHandler::JoystickDrag() {
    lp = PointerPosition();
    dif = lp - fp;
    SetImagePositions();
}

void TouchHandler::SetImagePositions() {
    float m = dif.magnitude();
    // With outerSize 60, a drag of (80, 60) has length 100 and is cut back to (48, 36).
    img_innerCircle->transform().SetLocalPosition(m >= outerSize ? dif.normalized() * outerSize : dif);
    SetHighlights();
}

void TouchHandler::SetHighlights() {
    int area;
    if (dif.x >= 0.0f)
        area = dif.y >= 0.0f ? 0 : 3;
    else
        area = dif.y >= 0.0f ? 1 : 2;
    UIManager::I->ShowJoystickHighlights(area);
}

void TouchHandler::JoystickUp() {
    img_outerCircle->object().SetActive(false);
}

void TouchHandler::CoreDown() {
    fp = PointerPosition();
    // Cleared even while a burst runs, so a quick second press lets that burst carry on instead of
    // starting another beside it.
    up = false;
    if (fireing) return;
    ClickHand();
    StartTask(BurstShot());
}

void TouchHandler::ClickHand() {
    Transform& h = *hand;
    Tweens::Scale(h, Vector3(0.9f, 0.9f, 0.9f), 0.06f).SetEase(Ease::Linear).LinkTo(*this).OnComplete([this] {
        if (Transform* marker = hand.Get())
            Tweens::Scale(*marker, Vector3::one(), 0.03f).SetEase(Ease::InCubic).LinkTo(*this);
    });
}

void TouchHandler::CoreDrag() {
    lp = PointerPosition();
    dif = lp - fp;
    Transform& pivot = hammerParent->transform();
    Vector3 e = pivot.localEulerAngles();
    // The drag leaves x alone apart from the limit, turns y without limit and tilts z within 40
    // degrees either way.
    float x = ClampAngle(e.x, -40.0f, 40.0f);
    float y = e.y - sensitivty * dif.x;
    float z = ClampAngle(e.z + sensitivty * dif.y, -40.0f, 40.0f);
    pivot.SetLocalEulerAngles({x, y, z});
    // Makes the next dif one frame's movement; otherwise the whole drag would be added again each
    // frame.
    fp = lp;
}

float TouchHandler::ClampAngle(float angle, float from, float to) {
    if (angle < 0.0f) angle += 360.0f;
    // Angles above 90 count as negative tilts. With limits of -40 and 40, 300 becomes 320 (that is
    // -40), 350 stays, and 50 becomes 40.
    if (angle > 90.0f) return std::max(angle, from + 360.0f);
    return std::min(angle, to);
}

void TouchHandler::CoreUp() {
    up = true;
    Toolkit::DelayedAction([this] { fireing = false; }, 1.0f).Execute(*this);
    // The level completes only after a release with the row empty; isFinished keeps later releases
    // from scheduling it again.
    if (!CurrentLevel().lsChars.empty() || isFinished) return;
    Toolkit::DelayedAction([] { GameManager::OnLevelCompleted(); }, 3.0f).Execute(*this);
    isFinished = true;
}

FrameTask TouchHandler::BurstShot() {
    fireing = true;
    // A press held past the end of the level throws nothing more: the panel is up.
    if (up || !GameManager::isRunning) co_return;
    CurrentLevel().CharSelect();
    co_await WaitSeconds{0.3f};
    // Play may have ended during the wait, so it is checked again before the row is touched.
    if (!GameManager::isRunning) co_return;

    if (CharController* selected = currentChar.Get()) {
        auto& row = CurrentLevel().lsChars;
        // The character leaves the row before it flies, so an empty row means that the last one
        // has been taken.
        auto it = std::find_if(row.begin(), row.end(), [&](const auto& entry) { return entry == selected; });
        if (it != row.end()) row.erase(it);
    }

    Transform& arm = hammer->transform();
    Vector3 p = arm.localPosition();
    GameFeel::OnSwing();
    co_await Tweens::MoveLocal(arm, {1.0f, p.y, p.z}, 0.1f).SetEase(Ease::Linear).WaitForCompletion();
    p = arm.localPosition();
    co_await Tweens::MoveLocal(arm, {0.21f, p.y, p.z}, 0.1f).SetEase(Ease::Flash).WaitForCompletion();

    if (CharController* c = currentChar.Get(); c && GameManager::isRunning) {
        c->Init(arm.eulerAngles());
        GameFeel::OnLaunch(*c);
        currentChar = nullptr;
    }
    // The next run begins with a 0.3 s wait, which leaves time for the 0.1 s return of the arm
    // below.
    if (!up && GameManager::isRunning && !CurrentLevel().lsChars.empty()) StartTask(BurstShot());
    p = arm.localPosition();
    Tweens::MoveLocal(arm, {1.0f, p.y, p.z}, 0.1f).SetEase(Ease::Linear);
}
