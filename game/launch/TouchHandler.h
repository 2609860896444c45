#pragma once

#include <functional>

#include "game/flow/Singleton.h"
#include "platform/core/FrameTask.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Vector3.h"

class CharController;

/// Turns the pointer into game actions: a press, each frame of a hold and a release go to the
/// handlers of the current touch type. The core type aims the launcher and fires the row of
/// characters; the joystick type moves the on-screen joystick. It also keeps the hand marker under
/// the pointer.
class TouchHandler : public Singleton<TouchHandler> {
    PELK_COMPONENT(TouchHandler)
  public:
    enum class TouchTypes : int { NONE = -1, Core = 0, Joystick = 1, SecondaryMechanic = 2 };
    using OnDownAction = std::function<void()>;
    using OnUpAction = std::function<void()>;
    using OnDragAction = std::function<void()>;

    /// The touch type at level start: the joystick when set, the core mode otherwise.
    bool useJoystick = false;
    /// The character the next launch throws.
    Pelk::Ref<CharController> currentChar;
    /// A burst of launches is under way (cleared one second after a release).
    bool fireing = false;

    /// Binds the handlers of `tt` (a value outside the enumeration binds the core mode); with
    /// `isStart`, also brings up the main menu.
    void Initialize(TouchTypes tt, bool isButtonDerived, bool isStart);
    /// Play starts: finds the launcher arm and lets input through.
    void OnGameStarted();
    /// Input is let through: play is running and input is allowed.
    [[nodiscard]] bool IsActive() const;
    void Enable(bool isActive);
    /// Ends a hold as a lift would, so that a level paused under the finger throws nothing more.
    void Release();
    /// Pulses the hand marker.
    void ClickHand();

    /// The launcher's tilt limit: keeps an angle (degrees) in [0, to] or [from + 360, 360).
    static float ClampAngle(float angle, float from, float to);

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnFrame() override;
    void OnPhysicsStep() override;

  private:
    void HandleTouch();

    void JoystickDown();
    void JoystickDrag();
    void JoystickUp();
    void SetImagePositions();
    void SetHighlights();
    void SetPlayerSpeed() {}
    void SetPlayerRotation() {}

    void OnDownSecondary() {}
    void OnDragSecondary() {}
    void OnUpSecondary() {}

    void CoreDown();
    void CoreDrag();
    void CoreUp();
    Pelk::FrameTask BurstShot();

    [[nodiscard]] static Pelk::Vector3 PointerPosition();

    Pelk::Ref<Pelk::UiImage> img_outerCircle;
    Pelk::Ref<Pelk::UiImage> img_innerCircle;
    float outerSize = 0.0f;
    Pelk::Vector3 mousePos;
    Pelk::Ref<Pelk::Transform> hand;
    Pelk::Ref<Pelk::SceneObject> hammerParent;
    TouchTypes activeTouch = TouchTypes::Core;
    OnDownAction OnDown;
    OnUpAction OnUp;
    OnDragAction OnDrag;
    bool isDragging = false;
    bool canPlay = false;
    Pelk::Vector3 fp;
    Pelk::Vector3 lp;
    Pelk::Vector3 dif;
    Pelk::Ref<Pelk::SceneObject> hammer;
    /// Degrees of launcher turn per pixel of drag.
    float sensitivty = 0.0f;
    bool up = false;
    bool isFinished = false;
};
