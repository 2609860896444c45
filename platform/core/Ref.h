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
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            _ptr = p;
            _life = detail::LifeOf(p);
        }
    }
    Ref(T& p) : Ref(&p) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.Get()) {}

    /// The target, or nullptr when none is set or it has been destroyed.
    [[nodiscard]] T* Get() const { return _life && _life->alive ? _ptr : nullptr; }
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* p = Get();
        if (!p)
            throw MissingReferenceError(_ptr ? "the object of this reference has been destroyed"
                                             : "this reference has not been set");
        return *p;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        _ptr = nullptr;
        _life.reset();
    }

  private:
    T* _ptr = nullptr;
    std::shared_ptr<LifeBlock> _life;
};

}  // namespace Pelk
