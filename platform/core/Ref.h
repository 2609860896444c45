#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"
#include "platform/fwd.h"

namespace Pelk {

namespace detail {
/// The life block that decides whether a pointer to T is still good. A transform lives and dies
/// with its scene object.
const std::shared_ptr<LifeBlock>& LifeOf(const Transform* t);
inline const std::shared_ptr<LifeBlock>& LifeOf(const Object* o) {
    return o->lifeBlock();
}
}  // namespace detail

/// A weak reference to a scene object, a component or a transform. It reads as none once its
/// target is destroyed; reaching through an empty one throws MissingReferenceError.
template <class T>
class Ref {
  public:
    Ref() = default;
    /// A reference that is not set.
    Ref(std::nullptr_t) {}
    /// A reference to `p` (unset for nullptr); it shares the object's life block, so it reads as
    /// unset once the object is destroyed.
    Ref(T* p) {
        if (p) {
            _ptr = p;
            _life = detail::LifeOf(p);
        }
    }
    /// A reference to `p`.
    Ref(T& p) : Ref(&p) {}
    /// A reference to the same target as `o`, of a base type.
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.Get()) {}

    /// The target, or nullptr when none is set or it has been destroyed.
    [[nodiscard]] T* Get() const { return _life && _life->alive ? _ptr : nullptr; }
    ///@{
    /// The target; throws MissingReferenceError when none is set or it has been destroyed.
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* p = Get();
        if (!p)
            throw MissingReferenceError(_ptr ? "the object of this reference has been destroyed"
                                             : "this reference has not been set");
        return *p;
    }
    ///@}
    /// Whether the target is set and alive.
    explicit operator bool() const { return Get() != nullptr; }
    ///@{
    /// Compares the live targets: a reference to a destroyed object equals nullptr.
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    ///@}
    /// Unsets the reference.
    void Reset() {
        _ptr = nullptr;
        _life.reset();
    }

  private:
    T* _ptr = nullptr;
    std::shared_ptr<LifeBlock> _life;
};

}  // namespace Pelk
