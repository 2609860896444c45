/*
 * Follows a part that enters the finish volume through its GetParent link to the owning character,
 * moves that character to the finished layer, and lets AddFinished decide whether the feedback
 * runs.
 */
#include "game/course/FinishTrigger.h"

#include "game/launch/CharController.h"
#include "game/launch/GetParent.h"
#include "game/screens/GameFeel.h"
#include "game/screens/UIManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

using namespace Pelk;

void FinishTrigger::OnTriggerEntered(Collider& other) {
    auto* link = other.object().GetComponent<GetParent>();
    if (!link) return;
    CharController& c = *link->parent;
    // The finished layer keeps the character off the ground plane.
    c.LayerChanger(3);
    if (!UIManager::I->AddFinished(c)) return;
    GameFeel::OnFinished(c);
}
