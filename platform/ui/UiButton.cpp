/*
 * Works out a button's target graphic, reachability and tint from its own fields and the groups
 * above, and runs its bound actions and listeners.
 */
#include "platform/ui/UiButton.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/UiGroup.h"

namespace Pelk {

UiGraphic* UiButton::graphic() const {
    if (UiGraphic* g = targetGraphic.Get()) return g;
    return GetComponent<UiGraphic>();
}

bool UiButton::IsReachable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    UiGroup::State groups = UiGroup::Effective(object());
    return groups.interactable && groups.blocksRaycasts;
}

Color UiButton::tint() const {
    // Disabled is tested before pressed, so a button disabled while held down changes tint at
    // once.
    if (!interactable || !UiGroup::Effective(object()).interactable) return disabledColor;
    return _pressed ? pressedColor : normalColor;
}

// IsReachable is not consulted here; the count rises first, so operations already see this press.
void UiButton::Press() {
    ++_pressCount;
    // Copies: an operation may rebind this button's actions or listeners while they run.
    std::vector<UiAction> actions = onClick;
    std::vector<std::function<void()>> listeners = _listeners;
    for (const UiAction& a : actions) UiActions::Invoke(a);
    for (auto& f : listeners)
        if (f) f();
}

}  // namespace Pelk
