#pragma once

#include "platform/core/Component.h"

/// The ground plane: its first contact with anything while a level runs fails the level.
class PlaneHandler : public Pelk::Component {
    PELK_COMPONENT(PlaneHandler)
  public:
    void OnContact(const Pelk::Contact& contact) override;

  private:
    bool isActive = true;
};
