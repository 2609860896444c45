#pragma once

#include "platform/core/Component.h"

/// The back wall: a character that hits it moves to the back-wall physics layer.
class BackWallHandler : public Pelk::Component {
    PELK_COMPONENT(BackWallHandler)
  public:
    void OnContact(const Pelk::Contact& contact) override;
};
