#pragma once

#include "platform/core/Component.h"

/// An object that a pool hands out: the pool calls OnCreated once, right after it makes the copy,
/// and OnSpawn every time it hands the copy out. Nothing returns a copy to its pool; a user that
/// wants one out of play calls OnDeactivate.
class PoolObject : public Pelk::Component {
  public:
    /// Puts the object out of play.
    virtual void OnDeactivate() = 0;
    /// Called each time the object is handed out.
    virtual void OnSpawn() = 0;
    /// Called once, right after the pool creates the object.
    virtual void OnCreated() = 0;
};
