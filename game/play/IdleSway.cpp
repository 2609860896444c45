#include "game/play/IdleSway.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"

using namespace Pelk;

void IdleSway::OnStart() {
    _rest = transform().localRotation();
    // Out of step with the neighbours: the row stands 2 units apart along x.
    _offset = transform().position().x * 0.37f;
}

void IdleSway::OnFrame() {
    if (period <= 0.0f) return;
    float s = std::sin(2.0f * Mathf::PI * (Time::timeSinceLevelLoad() / period + phase) + _offset);
    transform().SetLocalRotation(_rest * Quaternion::Euler(amplitude * s));
}
