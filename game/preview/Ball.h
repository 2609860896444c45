#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"
#include "platform/math/Vector3.h"

/// A cannon ball: launched by one push, it spawns a puff and plays a random impact sound at every
/// contact. The preview's ghost ball does neither.
class Ball : public Pelk::Component {
    PELK_COMPONENT(Ball)
  public:
    /// Pushes the ball by `velocity` as an impulse; a ghost reacts to no contact.
    void Init(Pelk::Vector3 velocity, bool isGhost);

    [[nodiscard]] bool isGhost() const { return _isGhost; }
    [[nodiscard]] Pelk::Rigidbody* body() const { return _rb.Get(); }

    void Reflect(Pelk::FieldVisitor& v) override;
    void OnContact(const Pelk::Contact& contact) override;

  private:
    Pelk::Ref<Pelk::Rigidbody> _rb;
    Pelk::Ref<Pelk::AudioSource> _source;
    std::vector<Pelk::AssetRef<Pelk::AudioClip>> _clips;
    /// The puff effect spawned where the ball touches something (a template).
    Pelk::Ref<Pelk::SceneObject> _poofTemplate;
    bool _isGhost = false;
};
