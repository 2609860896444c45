/*
 * Slides the object smoothly between its starting local position and that position plus `travel`,
 * on a cosine of the level's clock.
 */
#include "game/preview/Shuttle.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"

using namespace Pelk;

void Shuttle::OnStart() {
    _home = transform().localPosition();
}

void Shuttle::OnFrame() {
    if (!(period > 0.0f)) return;
    float t = Time::timeSinceLevelLoad() / period + phase;
    // With travel 2, period 4 and phase 0, the offset is 1 after 1 s, 2 after 2 s and 0 after 4 s.
    transform().SetLocalPosition(_home + travel * (0.5f - 0.5f * std::cos(2.0f * Mathf::PI * t)));
}
