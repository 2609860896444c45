#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/fwd.h"

namespace Pelk {

/// Shared by an engine object and every reference to it; `alive` drops to false when it is destroyed.
struct LifeBlock {
    /// The object it belongs to; read only while `alive`.
    Object* object = nullptr;
    /// True until the object is destroyed or freed.
    bool alive = true;
};

/// Thrown when code reaches through a reference whose object is gone or was never set.
class MissingReferenceError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

/// Base of scene objects and components: owns the life block that weak references watch.
class Object {
  public:
    Object() : _life(std::make_shared<LifeBlock>(LifeBlock{this, true})) {}
    virtual ~Object() { _life->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// False once the object has been destroyed (destroys take effect at the end of the frame).
    [[nodiscard]] bool alive() const { return _life->alive && !_destroyPending; }
    /// The block that references to this object share (Ref takes it).
    [[nodiscard]] const std::shared_ptr<LifeBlock>& lifeBlock() const { return _life; }
    /// Destroyed during this frame and not yet freed: the frame loop skips it from now on.
    [[nodiscard]] bool destroyPending() const { return _destroyPending; }

  protected:
    friend class Lifetime;
    friend class SceneObject;
    /// Ends the life of the object for its references before it is freed.
    void MarkDead() { _life->alive = false; }
    /// Set by Lifetime when the object is destroyed during a frame (read by destroyPending()).
    bool _destroyPending = false;

  private:
    std::shared_ptr<LifeBlock> _life;
};

}  // namespace Pelk
