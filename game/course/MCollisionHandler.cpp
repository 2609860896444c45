#include "game/course/MCollisionHandler.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Contact.h"

using namespace Pelk;

void MCollisionHandler::Reflect(FieldVisitor& v) {
    v("rules", rules);
}

void MCollisionHandler::OnStart() {
    for (const CollisionRules& rule : rules) {
        if (!dicEvts.emplace(rule._tag, rule.evt).second) {
            // A second rule for one tag is a mistake in the scene: it and the rules after it are left out.
            Debug::LogError("MCollisionHandler on " + object().name + ": the tag \"" + rule._tag +
                            "\" has a rule already; it and the rules after it are not added");
            return;
        }
    }
}

void MCollisionHandler::OnContact(const Contact& contact) {
    auto it = dicEvts.find(contact.object().tag);
    if (it == dicEvts.end()) return;
    for (const UiAction& action : it->second) UiActions::Invoke(action);
}
