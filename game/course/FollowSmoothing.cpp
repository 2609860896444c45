/*
 * Chases the parent's world position from the stored `_at`, so the parent's own moves do not carry
 * the object along.
 */
#include "game/course/FollowSmoothing.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"

using namespace Pelk;

void FollowSmoothing::OnStart() {
    _at = transform().position();
}

void FollowSmoothing::OnLateFrame() {
    Transform* parent = transform().parent();
    if (!parent) return;
    // With a halfLife of 0.25, a 0.25 s frame gives k = 0.5; zero or less snaps to the parent.
    float k = halfLife > 0.0f ? 1.0f - std::exp2(-Time::deltaTime() / halfLife) : 1.0f;
    _at = _at + (parent->position() - _at) * k;
    transform().SetPosition(_at);
}
