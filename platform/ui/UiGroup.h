#pragma once

#include "platform/core/Component.h"
#include "platform/fwd.h"

namespace Pelk {

/// Fades and gates everything under its object: alpha multiplies the alpha of every widget below,
/// and presses reach buttons below only when it is interactable and catches pointer rays.
class UiGroup : public Component {
    PELK_COMPONENT(UiGroup)
  public:
    /// Multiplies the alpha of everything below, 0 to 1.
    float alpha = 1.0f;
    /// Buttons below can be pressed.
    bool interactable = true;
    /// Graphics below catch presses (false lets presses through).
    bool blocksRaycasts = true;

    /// Sets alpha, held to [0, 1].
    void SetAlpha(float a) { alpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }

    void Reflect(FieldVisitor& v) override {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
    }

    /// What the enabled groups on an object and above it add up to.
    struct State {
        ///@{
        /// As the fields of the same names, over every enabled group from the object up.
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
        ///@}
    };
    /// The product of the alphas, and whether every group is interactable and catches rays.
    [[nodiscard]] static State Effective(const SceneObject& obj);
};

}  // namespace Pelk
