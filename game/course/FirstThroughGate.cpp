#include "game/course/FirstThroughGate.h"

#include "game/course/Gate.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TextLabel.h"

using namespace Pelk;

void FirstThroughGate::Reflect(FieldVisitor& v) {
    v("gate", gate);
    v("spentAlpha", spentAlpha);
}

// A gate rests for a moment after each hit: the first rest seen after it was armed is the first
// character through. The hit is taken in one world step and seen before the next, so no other
// character can be counted in between (the resting gate ignores them).
void FirstThroughGate::OnPhysicsStep() {
    if (_spent || !gate) return;
    if (gate->isActive) {
        _armed = true;
        return;
    }
    if (!_armed) return;
    _spent = true;
    gate->SetEnabled(false);
    if (gate->text) gate->text->color.a *= spentAlpha;
}
