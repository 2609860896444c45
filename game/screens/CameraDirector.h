#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"

#include <memory>
#include <vector>

namespace Pelk {
class Transform;
}
class CharController;
class FinishTrigger;
class Gate;
class Level;

/// The smoothing child of the camera rig. While a level runs it picks what the camera looks at
/// (the characters in flight; the finish once the row is empty, for the last landings) and puts the
/// rig's follow target there; it then trails the rig smoothly and moves the camera in closer. On the
/// failing contact it swings quickly to the failing body, close and looking down on it, and stays
/// on it for the fail panel, the body below the panel's card. Once a level has been won it eases
/// back to the wide view of the whole course for the panels. A gate the camera is about to fly
/// through fades out (glass, frame and sign), so its glass never fills the view; so does a character the
/// camera comes near (one waiting on the pad or in the row, one just thrown from the pad while the
/// camera follows those ahead), and, while it frames the failing body, any other character between
/// the camera and that body.
class CameraDirector : public Pelk::Component {
    PELK_COMPONENT(CameraDirector)
  public:
    /// The rig's follow target, which this moves.
    Pelk::Ref<Pelk::Transform> focus;
    /// The camera below this object.
    Pelk::Ref<Pelk::Transform> cameraTransform;
    /// The point the camera looks at in the wide view, relative to the rig.
    Pelk::Vector3 lookAt{0.0f, 0.0f, 10.0f};
    /// Seconds to cover most of the way to where it should be.
    float smoothTime = 0.45f;
    /// The camera's distance to what it looks at while it follows, as a share of the wide view's.
    float followZoom = 0.72f;
    /// The same during the slow beat on the failing body: closer, so the marked body reads.
    float failZoom = 0.4f;
    /// How quickly the camera swings to the failing body (seconds to cover most of the way).
    float failSmoothTime = 0.16f;
    /// The camera's pitch (degrees) while it frames the failing body: steeper than the follow
    /// view's, so the walls of the course do not hide a body lying beside them.
    float failPitch = 44.0f;
    /// Once the fail panel is up the camera looks past the failing body along the course, so the
    /// body shows below the panel's card: first this far (metres), then as far as puts the body at
    /// `failHoldAt` of the screen's height from its bottom.
    float failHoldAhead = 3.0f;
    float failHoldAt = 0.2f;
    /// A character (waiting, or thrown and still near the pad) in view fades out as the camera
    /// comes within `characterGone` metres of it, and back in once the camera is `characterFade`
    /// away, each over `characterFadeTime` seconds.
    float characterFade = 9.0f;
    float characterGone = 8.4f;
    float characterFadeTime = 0.15f;
    /// The look point's height stays within this band (metres), so a bouncing body does not shake
    /// the view.
    float lowest = -0.5f;
    float highest = 2.0f;
    /// A gate fades as the camera comes within this distance (metres) of it, and is gone at
    /// `gateGone`.
    float gateFade = 4.5f;
    float gateGone = 1.2f;

    /// Where the camera should look now, in world space.
    [[nodiscard]] Pelk::Vector3 WantedLook() const;
    /// The zoom now (1 in the wide view).
    [[nodiscard]] float zoom() const { return _zoom; }
    /// How much of a gate shows now (1 whole, 0 faded out), or -1 for a gate not of this level.
    [[nodiscard]] float GateShown(const Gate& gate) const;
    /// How much of a character shows now (1 whole, 0 faded out), or -1 for one not of this level.
    [[nodiscard]] float CharacterShown(const CharController& c) const;

    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    [[nodiscard]] bool Following() const;
    void FadeGatesNear(Pelk::Vector3 camera);
    void FadeCharactersNear(Pelk::Vector3 camera);
    void KeepFailingBodyLow();
    /// The failing body, while the camera frames it (during the slow beat and under the fail panel).
    [[nodiscard]] const CharController* Failing() const;

    struct FadedLook {
        Pelk::Ref<Pelk::Renderer> renderer;
        Pelk::AssetRef<Pelk::Material> own;
        std::shared_ptr<Pelk::Material> faded;
        float baseAlpha = 1.0f;
        /// Turned off here while fully faded.
        bool hidden = false;
    };
    struct GateLooks {
        Pelk::Ref<Gate> gate;
        std::vector<FadedLook> looks;
        float shown = 1.0f;
        /// Its sign's own alpha, once the gate has first faded.
        float signAlpha = -1.0f;
    };
    struct CharacterLooks {
        Pelk::Ref<CharController> character;
        std::vector<FadedLook> looks;
        float shown = 1.0f;
        bool wanted = true;
        Pelk::Vector3 lastAt;
    };
    /// Shows `shown` of a set of looks: their own materials when whole, else faded copies (made
    /// when the level is gathered; only the drawn material object is swapped, so nothing is
    /// allocated while the camera moves).
    static void ShowLooks(std::vector<FadedLook>& looks, float shown);
    /// A faded copy of the material of every renderer under `object`.
    static void GatherLooks(Pelk::SceneObject& object, std::vector<FadedLook>& looks);
    /// Seconds before the slow beat ends from which the failing body is moved below where the fail
    /// panel's card comes.
    static constexpr float kHoldBelowCardFrom = 0.45f;

    /// The level's characters and its finish, gathered once: the row is made when the level
    /// starts. Held by reference to the level, so a new level made where a gone one was is
    /// gathered again.
    mutable std::vector<Pelk::Ref<CharController>> _characters;
    mutable Pelk::Ref<FinishTrigger> _finish;
    mutable std::vector<GateLooks> _gates;
    mutable std::vector<CharacterLooks> _characterLooks;
    mutable Pelk::Ref<Level> _charactersOf;
    Pelk::Vector3 _home;
    Pelk::Vector3 _cameraHome;
    Pelk::Quaternion _cameraHomeRotation;
    Pelk::Vector3 _smoothed;
    float _zoom = 1.0f;
    /// 0 in the follow view's pitch, 1 in the fail view's.
    float _tilt = 0.0f;
    /// How far past the failing body the camera looks now (metres).
    float _failHold = 3.0f;
};
