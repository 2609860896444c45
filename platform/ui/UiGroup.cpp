/*
 * Folds the groups on an object and its ancestors into one state: alphas multiply, so 0.5 under
 * 0.5 gives 0.25, and one false flag holds for everything below.
 */
#include "platform/ui/UiGroup.h"

#include "platform/core/SceneObject.h"

namespace Pelk {

UiGroup::State UiGroup::Effective(const SceneObject& obj) {
    static const ComponentType& groupType = ComponentType::Register<UiGroup>();
    State s;
    for (const SceneObject* o = &obj; o; o = o->parentObject()) {
        for (const auto& c : o->components()) {
            // Matching the type descriptor's address is what makes the static_cast below valid.
            if (&c->componentType() != &groupType || !c->enabled() || c->destroyPending()) continue;
            auto* g = static_cast<const UiGroup*>(c.get());
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        }
    }
    return s;
}

}  // namespace Pelk
