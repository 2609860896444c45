#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/UiActions.h"
#include "platform/ui/UiGraphic.h"

namespace Pelk {

/// A control on the canvas. A press lands on the topmost graphic under the pointer that catches
/// rays; the button on that graphic's object or above it takes the press when it is reachable
/// (see IsReachable). The pointer's press is then kept from the game, the button shows its pressed
/// tint while the pointer stays down on it, and the release on the button presses it: the bound
/// `onClick` actions run in order, then the listeners added in code. A release off the button
/// cancels the press.
class UiButton : public Component {
    PELK_COMPONENT(UiButton)
  public:
    /// Whether it can be pressed; a button that is not shows its disabled tint.
    bool interactable = true;
    /// The graphic that shows the button's state; the graphic on the button's own object when unset.
    Ref<UiGraphic> targetGraphic;
    ///@{
    /// Tints multiplied into the target graphic's colour.
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    ///@}
    /// The operations a press calls, bound in the scene.
    std::vector<UiAction> onClick;

    /// Adds an operation run on every press, after the bound ones (not copied with the object).
    void AddListener(std::function<void()> f) { _listeners.push_back(std::move(f)); }
    /// Drops the listeners added in code (the bound actions stay).
    void RemoveAllListeners() { _listeners.clear(); }

    /// Runs the press's operations now, whatever the pointer does (scripts and tests).
    void Press();
    /// Active, enabled, interactable itself, and every UI group above interactable and catching rays.
    [[nodiscard]] bool IsReachable() const;
    /// Shown pressed: the pointer went down on it and is still held over it.
    [[nodiscard]] bool pressed() const { return _pressed; }
    /// The tint for its state now: pressed, disabled (not reachable) or normal.
    [[nodiscard]] Color tint() const;
    /// The graphic tinted by the button.
    [[nodiscard]] UiGraphic* graphic() const;
    /// How many times it has been pressed (tests and the inspector).
    [[nodiscard]] int pressCount() const { return _pressCount; }

    void Reflect(FieldVisitor& v) override {
        v("interactable", interactable);
        v("targetGraphic", targetGraphic);
        v("normalColor", normalColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("onClick", onClick);
    }
    void OnDisable() override { _pressed = false; }

  private:
    friend class UiModule;
    std::vector<std::function<void()>> _listeners;
    bool _pressed = false;
    int _pressCount = 0;
};

}  // namespace Pelk
