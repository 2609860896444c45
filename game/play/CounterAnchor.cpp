/*
 * Copies the target's position every late frame; `target` must be set.
 */
#include "game/play/CounterAnchor.h"

#include "platform/core/Transform.h"

void CounterAnchor::OnLateFrame() {
    transform().SetPosition(target->position());
}
