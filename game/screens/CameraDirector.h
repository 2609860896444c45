#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StateTable.h"
#include "platform/fwd.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"

#include <array>
#include <memory>
#include <vector>

class AimGuide;
class CharController;
class FinishTrigger;
class Gate;
class Level;

/// The smoothing child of the camera rig: places the main camera for each moment of a level by
/// framing what matters then, seen from that moment's angle, and eases the camera there.
///  - The main menu: the waiting row, the launcher and the finish, between the title and the play
///    button.
///  - While the row waits (aiming and the burst): the row, the launcher, the aim guide's arc and
///    the characters in flight, so the crowd stays on screen while the throws lead the view up the
///    course.
///  - The landings (from the first arrival, or once the row is empty): the finish from high above
///    its front, with the characters still on their way; a gate or obstacle that would stand
///    between the camera and the finish's floor gives way (fades out), and so does one the camera
///    comes near.
///  - The failing contact: a quick swing close to the failing body for the slow beat (the red ring
///    marks it); under the fail panel the camera pulls back until the launcher, the failing body and
///    the path between them show below the panel's card.
/// A character the camera comes near fades out too (one waiting on the pad or in the row, one just
/// thrown), and, while it frames the failing body close, any other between the camera and it.
class CameraDirector : public Pelk::Component {
    PELK_COMPONENT(CameraDirector)
  public:
    /// The rig's follow target, which this moves.
    Pelk::Ref<Pelk::Transform> focus;
    /// The camera below this object.
    Pelk::Ref<Pelk::Transform> cameraTransform;
    /// The point the camera looks at before a level is there, relative to the rig.
    Pelk::Vector3 lookAt{0.0f, 0.0f, 10.0f};
    /// Seconds to cover most of the way to where it should be.
    float smoothTime = 0.45f;
    /// How quickly the camera swings to the failing body (seconds to cover most of the way).
    float failSmoothTime = 0.1f;
    /// The angles (pitch, yaw in degrees) of each view: the row and the throws, the landings, the
    /// slow beat on the failing body and the fail panel.
    Pelk::Vector2 rowAngles{30.0f, -24.0f};
    Pelk::Vector2 landingAngles{62.0f, -12.0f};
    Pelk::Vector2 failAngles{44.0f, -12.0f};
    Pelk::Vector2 failPanelAngles{48.0f, -40.0f};
    /// The nearest the camera comes to what it frames in the row's view (metres), and in the slow
    /// beat's close-up.
    float rowNearest = 9.0f;
    float failNearest = 2.5f;
    /// The share of the screen's height from its bottom that the fail panel's card leaves free.
    float failBand = 0.3f;
    /// How much of a gate or obstacle standing between the camera and the finish shows at the
    /// landings.
    float landingGhost = 0.0f;
    /// The landings' view begins as a flight comes this near the finish's middle (metres, along
    /// the ground).
    float landingNear = 10.0f;
    /// Screen shake: the largest sideways and upward jolt (metres) and how quickly a shake dies
    /// away (its strength lost a second).
    float shakeMetres = 0.22f;
    float shakeDecay = 2.5f;

    /// The director of the scene's main camera, or none.
    static inline Pelk::EngineRef<CameraDirector> I;
    /// A short shake of the camera (a crate breaking, a bumper hit, the failing contact): strength
    /// 0 to 1 (a shake under way keeps the stronger); nothing while the player has turned shaking
    /// off.
    static void Shake(float strength);
    /// The shake's strength now (0 at rest).
    [[nodiscard]] float shake() const { return _shake; }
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

    /// Where the camera frames `points` seen along `rotation`: as near as puts every point inside
    /// the screen window `window` (x0, y0, x1, y1 as shares of the screen from its bottom left),
    /// at least `nearest` from their middle. `tanHalf` is the tangent of half the vertical field
    /// of view, `aspect` the screen's width over its height.
    [[nodiscard]] static Pelk::Vector3 Frame(const std::vector<Pelk::Vector3>& points,
                                             Pelk::Quaternion rotation, const std::array<float, 4>& window,
                                             float tanHalf, float aspect, float nearest);
    /// True when the segment from `from` to `to` passes through the box a mesh renderer draws (its
    /// mesh's bounds in its object's space), short of `to`.
    [[nodiscard]] static bool Crosses(const Pelk::MeshRenderer& r, Pelk::Vector3 from, Pelk::Vector3 to);
    /// Where the camera is going now (world position and rotation).
    [[nodiscard]] Pelk::Vector3 wantedPosition() const { return _wantedPosition; }
    /// How much of a gate shows now (1 whole, 0 faded out), or -1 for a gate not of this level.
    [[nodiscard]] float GateShown(const Gate& gate) const;
    /// How much of a character shows now (1 whole, 0 faded out), or -1 for one not of this level.
    [[nodiscard]] float CharacterShown(const CharController& c) const;

    void OnStart() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    void Gather(Level& level);
    /// The camera below cameraTransform, or none.
    [[nodiscard]] const Pelk::Camera* Lens();
    /// A character in flight is near the finish.
    [[nodiscard]] bool Nearing() const;
    /// Where the camera should be now, and how it should turn.
    void Want(Level* level);
    void FadeGatesNear(Pelk::Vector3 camera);
    void FadeCharactersNear(Pelk::Vector3 camera);
    /// A gate or obstacle between the camera (where it is going, or where it is) and the finish's
    /// floor, at the landings.
    [[nodiscard]] bool Hides(const std::vector<Pelk::Ref<Pelk::MeshRenderer>>& parts, Pelk::Vector3 wanted,
                             Pelk::Vector3 camera) const;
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
        /// None for an obstacle.
        Pelk::Ref<Gate> gate;
        std::vector<FadedLook> looks;
        std::vector<Pelk::Ref<Pelk::MeshRenderer>> parts;
        float shown = 1.0f;
        /// How much shows of it while it stands before the finish (eased).
        float ghost = 1.0f;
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
    /// Seconds before the slow beat ends from which the camera pulls back for the fail panel: a
    /// third of the beat, so the close-up marks the moment and the way back over the throw shows
    /// as the panel comes.
    static constexpr float kPullBackFrom = 0.3f;

    /// The level's characters and its finish, gathered once: the row is made when the level
    /// starts. Held by reference to the level, so a new level made where a gone one was is
    /// gathered again.
    std::vector<Pelk::Ref<CharController>> _characters;
    Pelk::Ref<Pelk::Camera> _lens;
    Pelk::Ref<FinishTrigger> _finish;
    /// The finish's "FINISH" sign, if it has one.
    Pelk::Ref<Pelk::Transform> _finishSign;
    Pelk::Ref<Pelk::Transform> _pad;
    Pelk::Ref<AimGuide> _aimGuide;
    std::vector<GateLooks> _gates;
    std::vector<CharacterLooks> _characterLooks;
    Pelk::Ref<Level> _charactersOf;
    std::vector<Pelk::Vector3> _points;
    std::vector<Pelk::Vector3> _floor;
    bool _landing = false;
    bool _placed = false;
    Pelk::Vector3 _wantedPosition;
    /// Where the camera is, before its shake.
    Pelk::Vector3 _at;
    float _shake = 0.0f;
    float _shakeClock = 0.0f;
    Pelk::Quaternion _wantedRotation;
};
