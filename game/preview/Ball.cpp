/*
 * Init pushes the body once and OnContact answers later contacts with a puff and a sound, unless
 * the ghost flag is set.
 */
#include "game/preview/Ball.h"

#include <stdexcept>

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/loop/Objects.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

using namespace Pelk;

void Ball::Reflect(FieldVisitor& v) {
    v("_rb", _rb);
    v("_source", _source);
    v("_clips", _clips);
    v("_poofTemplate", _poofTemplate);
    v("_isGhost", _isGhost);
    // A contact plays one of the clips, drawn by index.
    if (v.WantsAssets() && _clips.empty())
        throw std::invalid_argument(
            "Ball field \"_clips\" holds no clips; it needs at least one (a contact "
            "plays one of them)");
}

void Ball::Init(Vector3 velocity, bool isGhost) {
    // Set before the push, so that contacts it leads to already see the flag.
    _isGhost = isGhost;
    // As an impulse, the change in speed depends on mass: 10 on a mass of 2 adds 5.
    _rb->AddForce(velocity, ForceMode::Impulse);
}

void Ball::OnContact(const Contact& contact) {
    if (_isGhost) return;
    const ContactPoint& first = contact.GetContact(0);
    // The normal's components taken as degrees: the puff keeps almost the world's orientation.
    Instantiate(*_poofTemplate, first.point,
                Quaternion::Euler(first.normal.x, first.normal.y, first.normal.z));
    // An empty list leaves no index to draw; the puff has already appeared by then.
    if (_clips.empty()) return;
    _source->clip = _clips[static_cast<std::size_t>(Random::RangeInt(0, static_cast<int>(_clips.size())))];
    _source->Play();
}
