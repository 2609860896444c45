#pragma once

#include "game/flow/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/fwd.h"

/// Holds the launcher arm, whose position decides the direction of every push.
class PlayerController : public Singleton<PlayerController> {
    PELK_COMPONENT(PlayerController)
  public:
    /// Kept for the scene; nothing drives it.
    Pelk::Ref<Pelk::Component> _animator;
    /// The launcher arm.
    Pelk::Ref<Pelk::Transform> hammer;

    /// The player's speed from the tuning values.
    [[nodiscard]] float Speed() const;
    /// Called when play starts; the launcher needs nothing then.
    void OnGameStarted() {}

    void Reflect(Pelk::FieldVisitor& v) override;
};
