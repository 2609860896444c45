#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/StateTable.h"
#include "platform/fwd.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

class CharController;
class Gate;

/// What a player hears, feels and sees at the moments of a level, beside the rules themselves:
/// the launcher's swing and throw, a gate's chime (higher as the counter grows) with its "+N" or
/// "xN" pop-up and a light haptic tick, thuds by impact speed, the finish, the success and fail
/// stings with their haptics, the count-up ticks and UI presses. On the failing contact it slows
/// time for a short beat, flashes the character that touched the ground and rings it on the screen.
///
/// The game's components call the static hooks; each does nothing in a scene without a GameFeel.
class GameFeel : public Pelk::Component {
    PELK_COMPONENT(GameFeel)
  public:
    static inline Pelk::EngineRef<GameFeel> I;

    /// Time scale of the slow-motion beat, and its length in seconds of real time.
    float slowMotionScale = 0.2f;
    float slowMotionSeconds = 0.9f;
    /// Colour the failing character flashes in.
    Pelk::Color failMark = Pelk::Color(1.0f, 0.1f, 0.15f, 1.0f);
    /// Letter height of a gate's pop-up, pixels on a 1920-high screen.
    float popupSize = 64.0f;
    /// Seconds a pop-up rises before it is gone.
    float popupSeconds = 0.55f;
    /// Pixels on a 1920-pixel-high screen of the landed total over the finish.
    float landedTotalSize = 120.0f;
    /// The bursts a breaking crate throws out (templates made once per break).
    Pelk::Ref<Pelk::SceneObject> crateDust;
    Pelk::Ref<Pelk::SceneObject> crateChips;
    /// Impact speed (m/s) that plays a thud at full volume; slower hits are quieter, below a fifth
    /// of it silent.
    float loudImpact = 12.0f;
    /// The in-game counter of characters still waiting in the row.
    Pelk::Ref<Pelk::UiText> rowLeft;
    /// A ring on the screen around the failing body, drawn over the course (and beneath the
    /// panels), so the body reads even where a wall or another body stands before it.
    Pelk::Ref<Pelk::UiImage> failRing;

    static void OnSwing();
    static void OnLaunch(CharController& c);
    /// After the gate changed the counter.
    static void OnGatePassed(const Gate& gate, const CharController& c);
    static void OnPartHit(const Pelk::Contact& contact);
    static void OnFinished(const CharController& c);
    /// A crate broke at `at`: its sound, a shake, dust and chips (particles only: no bodies).
    static void OnCrateBroken(Pelk::Vector3 at);
    static void OnSuccess();
    /// The fail sting and haptic.
    static void OnFail();
    /// The contact that failed the level: slows time and marks the character of `body` (a part of
    /// a ragdoll; other objects are not marked).
    static void OnFailingContact(Pelk::SceneObject& body);
    /// One step of the score count-up. The count-up may step every frame: ticks are kept at
    /// least kTickGap apart, so a fast count rolls instead of buzzing.
    static void OnCountTick();
    static constexpr float kTickGap = 0.065f;
    static void OnPress();

    /// The playback speed of a gate's chime for the counter after the gate: 1 for a counter of 1
    /// or less, three semitones higher for each doubling, two octaves at most.
    [[nodiscard]] static float ChimePitch(int counter);
    /// The thud's playback speed for a hit of `hardness` (its speed over a loud hit's, 0 to 1).
    [[nodiscard]] static float ThudPitch(float hardness);
    /// The character marked as the failing one, if any.
    [[nodiscard]] const CharController* markedCharacter() const { return _marked.Get(); }
    [[nodiscard]] bool slowMotion() const { return _slowLeft > 0.0f; }
    /// Seconds of real time left of the slow beat (0 outside it).
    [[nodiscard]] float slowMotionLeft() const { return std::max(0.0f, _slowLeft); }

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    void Popup(const Gate& gate, const CharController& c);
    /// The sum of the counters landed so far, over the finish (made at the first arrival).
    void ShowLandedTotal();
    void Mark(CharController& c);
    void Flash(bool on);

    Pelk::Ref<CharController> _marked;
    Pelk::Ref<Pelk::TextLabel> _landedTotal;
    std::vector<std::pair<Pelk::Ref<Pelk::Renderer>, std::shared_ptr<Pelk::Material>>> _markedLooks;
    std::shared_ptr<Pelk::Material> _markMaterial;
    void PlaceRing();

    float _slowLeft = 0.0f;
    float _flashClock = 0.0f;
    float _ringOpaque = 1.0f;
    float _lastTick = -1.0f;
    int _ticks = 0;
};
