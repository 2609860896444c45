/*
 * Steers the cannon from the keyboard, fires on Space and refreshes the shot preview every frame.
 * Controls run before the preview, so the path starts from the barrel as turned in this frame.
 * Preview and shot use the same template, muzzle and impulse, and must change together to keep the
 * path true.
 */
#include "game/preview/Cannon.h"

#include "game/preview/Ball.h"
#include "game/preview/Projection.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Objects.h"
#include "platform/loop/Time.h"
#include "platform/render/ParticleBurst.h"

using namespace Pelk;

void Cannon::Reflect(FieldVisitor& v) {
    v("_projection", _projection);
    v("_ballTemplate", _ballTemplate);
    v("_force", _force);
    v("_ballSpawn", _ballSpawn);
    v("_barrelPivot", _barrelPivot);
    v("_rotateSpeed", _rotateSpeed);
    v("_source", _source);
    v("_clip", _clip);
    v("_leftWheel", _leftWheel);
    v("_rightWheel", _rightWheel);
    v("_launchParticles", _launchParticles);
}

void Cannon::OnFrame() {
    HandleControls();
    Transform& spawn = *_ballSpawn;
    _projection->SimulateTrajectory(*_ballTemplate, spawn.position(), spawn.forward() * _force);
}

void Cannon::HandleControls() {
    const Input& input = Engine::Current().input();
    // Scaled by frame time: 30 degrees a second over a 0.02 s frame gives 0.6 degrees.
    const float turn = _rotateSpeed * Time::deltaTime();

    // S wins when both tilt keys are held, as A does over D below.
    if (input.GetKey(Keys::S))
        _barrelPivot->Rotate({turn, 0, 0});
    else if (input.GetKey(Keys::W))
        _barrelPivot->Rotate({-turn, 0, 0});

    if (input.GetKey(Keys::A)) {
        transform().Rotate({0, -turn, 0});
        _leftWheel->Rotate({0, 0, turn});
        _rightWheel->Rotate({0, 0, -turn});
    } else if (input.GetKey(Keys::D)) {
        transform().Rotate({0, turn, 0});
        // The wheels spin half as fast again as for A: 0.9 degrees where the cannon turns 0.6.
        _leftWheel->Rotate({0, 0, -1.5f * turn});
        _rightWheel->Rotate({0, 0, 1.5f * turn});
    }

    if (input.GetKeyDown(Keys::Space)) {
        Transform& spawn = *_ballSpawn;
        Ball& ball = Instantiate(*_ballTemplate, spawn.position(), spawn.rotation());
        ball.Init(spawn.forward() * _force, false);
        _launchParticles->Play();
        _source->PlayOneShot(_clip);
    }
}
