#pragma once

#include "platform/core/Component.h"

/// Shows the hand marker (its object's UiImage) only while it helps: it fades in while the finger
/// is down on a running level, aiming and throwing, and fades out once the finger lifts, the level
/// ends or a panel comes up, so it neither clutters the flight nor sits under a panel's controls.
/// Its position stays the touch handler's.
class HandMarker : public Pelk::Component {
    PELK_COMPONENT(HandMarker)
  public:
    /// Seconds to fade in when the finger goes down, and out after it lifts (real time).
    float fadeIn = 0.08f;
    float fadeOut = 0.3f;

    /// How much of the marker shows, 0 to 1.
    [[nodiscard]] float shown() const { return _shown; }
    /// True while the marker should be seen.
    [[nodiscard]] static bool Wanted();

    void OnStart() override;
    void OnFrame() override;
    void Reflect(Pelk::FieldVisitor& v) override;

  private:
    void Apply();
    float _shown = 0.0f;
    float _opaque = 1.0f;
};
