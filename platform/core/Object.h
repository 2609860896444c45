#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/fwd.h"

namespace Pelk {

/// Shared by an engine object and every reference to it; `alive` drops to false when it is destroyed.
struct LifeBlock {
    Object* object = nullptr;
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
    [[nodiscard]] const std::shared_ptr<LifeBlock>& lifeBlock() const { return _life; }
    [[nodiscard]] bool destroyPending() const { return _destroyPending; }

  protected:
    friend class Lifetime;
    friend class SceneObject;
    void MarkDead() { _life->alive = false; }
    bool _destroyPending = false;

  private:
    std::shared_ptr<LifeBlock> _life;
};

}  // namespace Pelk
