#include "platform/ui/UiGroup.h"

#include "platform/core/SceneObject.h"

namespace Pelk {

UiGroup::State UiGroup::Effective(const SceneObject& obj) {
    State s;
    for (const SceneObject* o = &obj; o; o = o->parentObject()) {
        for (const auto& c : o->components()) {
            auto* g = dynamic_cast<const UiGroup*>(c.get());
            if (!g || !g->enabled() || g->destroyPending()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        }
    }
    return s;
}

}  // namespace Pelk
