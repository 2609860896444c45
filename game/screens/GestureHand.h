#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Vector2.h"

/// The first level's lesson: until the first character is launched, an animated hand presses,
/// holds and drags across the screen in a loop, a ring under its fingertip while it holds. It fades
/// out while the player's finger is down and for good after the first launch; on every other level
/// it stays hidden. It moves on game time, so it stands still while the level is paused.
class GestureHand : public Pelk::Component {
    PELK_COMPONENT(GestureHand)
  public:
    /// The whole gesture's group (faded) and layout (moved along the drag).
    Pelk::Ref<Pelk::UiGroup> group;
    /// The hand, pressed down by scaling it.
    Pelk::Ref<Pelk::Transform> hand;
    /// The ring that shows the press under the fingertip.
    Pelk::Ref<Pelk::UiImage> ring;
    /// Seconds of one press, hold, drag and lift.
    float loopSeconds = 1.5f;
    /// How far the drag goes, in canvas units, to the right and back at the next loop.
    float dragDistance = 240.0f;
    /// Seconds to fade in or out.
    float fadeSeconds = 0.2f;

    /// How much of the gesture shows, 0 to 1.
    [[nodiscard]] float shown() const { return _shown; }
    /// True once the level's first character was launched: the lesson is over.
    [[nodiscard]] bool done() const { return _done; }

    void OnStart() override;
    void OnFrame() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    [[nodiscard]] bool Wanted();
    void Pose(float phase);

    Pelk::Vector2 _home;
    float _clock = 0.0f;
    float _shown = 0.0f;
    int _row = -1;
    bool _done = false;
};
