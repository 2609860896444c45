#include "game/screens/GameFeel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/course/FinishTrigger.h"
#include "game/course/Gate.h"
#include "game/course/MCollisionHandler.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/flow/SaveLoadManager.h"
#include "game/flow/Vibrator.h"
#include "game/launch/CharController.h"
#include "game/launch/GetParent.h"
#include "game/screens/CameraDirector.h"
#include "game/screens/Confetti.h"
#include "game/screens/LevelTheme.h"
#include "game/screens/SoundBoard.h"
#include "game/screens/UIManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Objects.h"
#include "platform/loop/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

using namespace Pelk;
using Sound = SoundBoard::Sound;

namespace {

void Haptic(HapticKind kind) {
    if (SaveLoadManager::HasVibration()) Vibrator::Haptic(kind);
}

// Characters still in flight when the level has ended keep passing gates: their chimes sound
// softly under the sting, so a lost level does not go on ringing like a won one.
float AfterTheEnd() {
    return GameManager::isRunning ? 1.0f : 0.3f;
}

// How long a marked character shows each of its two looks while it flashes.
constexpr float kFlashHalfPeriod = 0.08f;

}  // namespace

void GameFeel::Reflect(FieldVisitor& v) {
    v("slowMotionScale", slowMotionScale);
    v("slowMotionSeconds", slowMotionSeconds);
    v("failMark", failMark);
    v("popupSize", popupSize);
    v("popupSeconds", popupSeconds);
    v("landedTotalSize", landedTotalSize);
    v("crateDust", crateDust);
    v("crateChips", crateChips);
    v("loudImpact", loudImpact);
    v("rowLeft", rowLeft);
    v("failRing", failRing);
}

void GameFeel::OnCreate() {
    I = this;
    if (UiImage* ring = failRing.Get()) {
        _ringOpaque = ring->color.a;
        ring->color.a = 0.0f;
    }
}

void GameFeel::OnDestroyed() {
    // A scene left in its slow beat must not hand the slow clock to the next one.
    if (_slowLeft > 0.0f) Time::SetTimeScale(1.0f);
    _slowLeft = 0.0f;
}

float GameFeel::ChimePitch(int counter) {
    if (counter <= 1) return 1.0f;
    float semitones = std::min(24.0f, 3.0f * std::log2(static_cast<float>(counter)));
    return std::exp2(semitones / 12.0f);
}

float GameFeel::ThudPitch(float hardness) {
    // Harder hits sound a little lower and fuller, in five steps: the parts of one body landing in
    // one frame hit at about the same speed, and at one pitch the sound board plays them as one
    // thud instead of several starting in phase.
    const float step = std::round(std::clamp(hardness, 0.0f, 1.0f) * 4.0f) / 4.0f;
    return 1.1f - 0.25f * step;
}

void GameFeel::OnSwing() {
    SoundBoard::Play(Sound::Swing, 0.7f);
}

void GameFeel::OnLaunch(CharController&) {
    SoundBoard::PlayLaunch();
}

void GameFeel::OnGatePassed(const Gate& gate, const CharController& c) {
    bool multiplies = gate.type == Gate::opType::Multiply;
    SoundBoard::Play(multiplies ? Sound::GateMultiply : Sound::GateAdd, 0.8f * AfterTheEnd(),
                     ChimePitch(c.year));
    Haptic(HapticKind::LightImpact);
    if (GameFeel* feel = I.Get()) feel->Popup(gate, c);
}

void GameFeel::OnPartHit(const Contact& contact) {
    GameFeel* feel = I.Get();
    if (!feel) return;
    float speed = contact.relativeVelocity.magnitude();
    // A bumper (it bounces with its sound and burst) jolts the view; its own sound is the hit's, a
    // thud on top would only cover it.
    if (contact.collider && contact.collider->GetComponent<MCollisionHandler>()) {
        CameraDirector::Shake(0.4f);
        return;
    }
    float loud = std::max(1.0f, feel->loudImpact);
    float volume = (speed / loud - 0.2f) / 0.8f;
    if (volume <= 0.0f) return;
    SoundBoard::Play(Sound::Thud, volume, ThudPitch(speed / loud));
}

void GameFeel::OnFinished(const CharController& c) {
    SoundBoard::Play(Sound::Finish, 0.8f * AfterTheEnd());
    if (GameFeel* feel = I.Get()) feel->ShowLandedTotal();
    // A counter lying in the finish has been counted: it fades, so the pile does not stack up
    // numbers over the course.
    if (TextLabel* label = c.yearLabel.Get()) {
        // Tied to the label itself, so the setter may keep a plain pointer: one small enough for
        // std::function to hold without the heap.
        Tweens::Float(*label, label->color.a, 0.0f, 0.5f, [label](float a) {
            label->color.a = a;
        }).SetDelay(0.8f);
    }
}

void GameFeel::OnCrateBroken(Vector3 at) {
    SoundBoard::Play(Sound::CrateBreak);
    CameraDirector::Shake(0.55f);
    if (GameFeel* feel = I.Get())
        for (const Ref<SceneObject>& burst : {feel->crateDust, feel->crateChips})
            if (const SceneObject* b = burst.Get()) Instantiate(*b, at, Quaternion::identity());
}

void GameFeel::ShowLandedTotal() {
    const UIManager* ui = UIManager::I.Get();
    LevelHandler* handler = LevelHandler::I.Get();
    Level* level = handler ? handler->GetLevel() : nullptr;
    if (!ui || !level) return;
    if (!_landedTotal) {
        const FinishTrigger* finish = level->object().GetComponentInChildren<FinishTrigger>();
        if (!finish) return;
        // Against the finish's far wall, under its sign: one number for everything landed so far,
        // seen past the pile (the landings look down on the finish from its front), not over it.
        SceneObject& total = object().scene()->CreateObject("Landed Total");
        total.transform().SetParent(&level->object().transform());
        total.transform().SetPosition(finish->transform().TransformPoint(Vector3(0.0f, -0.45f, 0.45f)) +
                                      Vector3(0.0f, 1.1f, 0.0f));
        TextLabel& label = total.AddComponent<TextLabel>();
        label.constantScreenSize = true;
        label.fontSize = landedTotalSize;
        label.color = Color(1.0f, 0.93f, 0.3f, 1.0f);
        label.backing = LevelTheme::kDarkPlate;
        _landedTotal = &label;
    }
    _landedTotal->SetText(std::to_string(ui->Score()));
}

void GameFeel::OnSuccess() {
    // The success panel counts the score up: the total over the finish makes way for it.
    if (GameFeel* feel = I.Get(); feel && feel->_landedTotal) {
        TextLabel* label = feel->_landedTotal.Get();
        Tweens::Float(*label, label->color.a, 0.0f, 0.25f, [label](float a) { label->color.a = a; });
    }
    SoundBoard::Play(Sound::Success);
    Haptic(HapticKind::Success);
    Confetti::Burst();
}

void GameFeel::OnFail() {
    SoundBoard::Play(Sound::Fail);
    Haptic(HapticKind::Failure);
}

void GameFeel::OnFailingContact(SceneObject& body) {
    GameFeel* feel = I.Get();
    if (!feel) return;
    CameraDirector::Shake(0.8f);
    feel->_slowLeft = std::max(0.0f, feel->slowMotionSeconds);
    if (feel->_slowLeft > 0.0f) Time::SetTimeScale(feel->slowMotionScale);
    if (auto* link = body.GetComponent<GetParent>(); link && link->parent) feel->Mark(*link->parent);
}

void GameFeel::OnCountTick() {
    float pitch = 1.0f;
    if (GameFeel* feel = I.Get()) {
        float now = Time::time();
        if (feel->_ticks > 0 && now >= feel->_lastTick && now - feel->_lastTick < kTickGap) return;
        feel->_lastTick = now;
        // Every other tick a little higher, like a wheel's tick-tock.
        pitch = (feel->_ticks++ % 2) ? 1.12f : 1.0f;
    }
    SoundBoard::Play(Sound::Tick, 0.5f, pitch);
}

void GameFeel::OnPress() {
    SoundBoard::Play(Sound::Click);
}

void GameFeel::Popup(const Gate& gate, const CharController& c) {
    // Beside the gate, on the side the character went through, at its height: above it, the
    // pop-up would rise over the gate's own sign and show the same "+4" twice, one over the other.
    const Vector3 middle = gate.transform().position();
    Vector3 at = c.ragdollHip ? c.ragdollHip->transform().position() : middle;
    float halfWidth = 1.2f;
    if (const auto* box = gate.GetComponent<BoxCollider>())
        halfWidth = 0.5f * box->size.x * std::fabs(gate.transform().lossyScale().x);
    at.x = middle.x + (at.x < middle.x ? -1.0f : 1.0f) * (halfWidth + 0.6f);
    SceneObject& pop = object().scene()->CreateObject("Gate Popup");
    pop.transform().SetPosition(at);
    TextLabel& label = pop.AddComponent<TextLabel>();
    bool multiplies = gate.type == Gate::opType::Multiply;
    label.SetText((multiplies ? "x" : "+") + std::to_string(gate.value));
    label.constantScreenSize = true;
    label.fontSize = popupSize;
    // Smaller than the gate's own value and in its kind's colour, on a dark plate; it rises over
    // the others and is gone within popupSeconds.
    label.color = multiplies ? LevelTheme::kMultiplyText : LevelTheme::kAddText;
    label.backing = LevelTheme::kDarkPlate;
    Ref<TextLabel> ref = &label;
    Tweens::Move(pop.transform(), at + Vector3(0.0f, 0.9f, 0.0f), popupSeconds).SetEase(Ease::OutCubic);
    Tweens::Float(pop, 1.0f, 0.0f, popupSeconds, [ref](float a) {
        if (ref) ref->color.a = a;
    }).SetEase(Ease::InQuad);
    Destroy(pop, popupSeconds);
}

void GameFeel::Mark(CharController& c) {
    if (_marked) return;
    _marked = &c;
    if (!_markMaterial) _markMaterial = std::make_shared<Material>(failMark, "Fail Mark");
    std::vector<Renderer*> looks;
    if (c.ragdollChar) c.ragdollChar->GetComponentsInChildren(looks);
    for (Renderer* r : looks) _markedLooks.emplace_back(r, r->material.asset);
    _flashClock = 0.0f;
    Flash(true);
}

void GameFeel::Flash(bool on) {
    for (auto& [renderer, original] : _markedLooks)
        if (Renderer* r = renderer.Get()) r->SetMaterial(on ? _markMaterial : original);
}

void GameFeel::OnFrame() {
    if (UiText* left = rowLeft.Get()) {
        LevelHandler* handler = LevelHandler::I.Get();
        Level* level = handler ? handler->GetLevel() : nullptr;
        std::string text = level ? std::to_string(level->lsChars.size()) : std::string();
        if (left->text != text) left->SetText(text);
    }
    float real = Time::unscaledDeltaTime();
    if (_slowLeft > 0.0f) {
        _slowLeft -= real;
        if (_slowLeft <= 0.0f) Time::SetTimeScale(1.0f);
    }
    if (_marked) {
        // Flashes on real time, so it reads the same in the slow beat and after it.
        _flashClock += real;
        Flash(static_cast<int>(_flashClock / kFlashHalfPeriod) % 2 == 0 || _flashClock > 1.2f);
        PlaceRing();
    }
}

void GameFeel::PlaceRing() {
    UiImage* ring = failRing.Get();
    const Camera* camera = Camera::main();
    if (!ring || !camera || !_marked || !_marked->ragdollHip) return;
    const Vector3 at = camera->WorldToScreenPoint(_marked->ragdollHip->transform().position());
    if (at.z <= 0.0f) {
        ring->color.a = 0.0f;
        return;
    }
    ring->transform().SetPosition({at.x, at.y, 0.0f});
    // It closes in on the body as it comes, then beats gently.
    const float in = std::min(1.0f, _flashClock / 0.25f);
    const float beat = 1.0f + 0.08f * std::sin(_flashClock * 9.0f);
    const float size = (1.0f + 0.8f * (1.0f - in) * (1.0f - in)) * beat;
    ring->transform().SetLocalScale({size, size, 1.0f});
    ring->color.a = _ringOpaque * in;
}
