/*
 * Moves its own object after the latest launched character, starting from the position it had at
 * the start. The row is gathered on the first frame that has a level, and until a launch the
 * object stays put.
 */
#include "game/course/FlightFocus.h"

#include <algorithm>
#include <vector>

#include "game/flow/Level.h"
#include "game/flow/LevelHandler.h"
#include "game/launch/CharController.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void FlightFocus::OnStart() {
    _home = transform().position();
}

void FlightFocus::OnFrame() {
    if (_row.empty()) {
        LevelHandler* handler = LevelHandler::I.Get();
        Level* level = handler ? handler->GetLevel() : nullptr;
        if (!level) return;
        std::vector<CharController*> row;
        level->object().GetComponentsInChildren(row);
        _row.assign(row.begin(), row.end());
    }
    // A character has left the row when its ragdoll shows; the newest one is followed.
    int launched = 0;
    for (const Ref<CharController>& c : _row) {
        if (!c || !c->ragdollChar->activeSelf()) continue;
        // With one launch already counted and two ragdolls showing, the second raises the count to
        // 2 and becomes the followed one.
        if (++launched > _launched) _followed = c;
    }
    // The count never falls, so a ragdoll that disappears does not make an earlier launch look
    // new.
    _launched = std::max(_launched, launched);
    if (!_followed) return;
    Vector3 at = _followed->ragdollHip->position();
    Vector3 p = _home + Vector3::Scale(at - _home, weight);
    p.y = std::max(p.y, minHeight);
    transform().SetPosition(p);
}
