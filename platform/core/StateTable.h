#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/EngineContext.h"
#include "platform/core/Ref.h"

namespace Pelk {

/// The values that one engine keeps for the code it runs, one of each key: the game's one-instance
/// references and run flags. Each engine owns a table of its own, so two engines in one process
/// never see each other's values, and a fresh engine starts with every value as its type makes
/// it. A value is made the first time it is asked for and lives as long as its engine.
class StateTable {
  public:
    StateTable() = default;
    StateTable(const StateTable&) = delete;
    StateTable& operator=(const StateTable&) = delete;

    /// The value of type T kept under `Key` (T itself by default), made on first use.
    template <class T, class Key = T>
    [[nodiscard]] T& Get() {
        const std::size_t id = SlotOf<T, Key>();
        if (id >= _slots.size()) _slots.resize(id + 1);
        std::unique_ptr<Slot>& slot = _slots[id];
        if (!slot) slot = std::make_unique<Held<T>>();
        return static_cast<Held<T>&>(*slot).value;
    }

    /// The table of the engine that the static facades route to; throws std::logic_error when
    /// none runs.
    [[nodiscard]] static StateTable& Current() { return *EngineContext::Current().state; }

  private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T>
    struct Held final : Slot {
        T value{};
    };

    /// A number for each (value type, key) pair, the same in every table: a table is a vector.
    static std::size_t NextSlot();
    template <class T, class Key>
    static std::size_t SlotOf() {
        static const std::size_t id = NextSlot();
        return id;
    }

    std::vector<std::unique_ptr<Slot>> _slots;
};

/// A value that reads like a static member but is kept by each engine:
/// `static inline EngineValue<bool, CanStartKey> canStart;`, then `canStart = true` and
/// `if (canStart)` reach the current engine's value.
template <class T, class Key = T>
class EngineValue {
  public:
    /// The value in the current engine.
    [[nodiscard]] T& get() const { return StateTable::Current().Get<T, Key>(); }
    /// The value in the engine of `table`, current or not.
    [[nodiscard]] T& In(StateTable& table) const { return table.Get<T, Key>(); }

    ///@{
    /// The value in the current engine, as get() gives it.
    operator T&() const { return get(); }
    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }
    ///@}
    ///@{
    /// Sets the value in the current engine (from another proxy's value in the current engine).
    EngineValue& operator=(const T& value) {
        get() = value;
        return *this;
    }
    EngineValue& operator=(const EngineValue& other) {
        get() = other.get();
        return *this;
    }
    ///@}
};

/// A `Ref<T>` that reads like a static member but is kept by each engine: the one instance of T
/// in the current engine (`static inline EngineRef<UIManager> I;`, then `I->Score()`, `I.Get()`,
/// `if (!I) I = this;`).
template <class T>
class EngineRef {
  public:
    /// The reference in the current engine.
    [[nodiscard]] Ref<T>& ref() const { return StateTable::Current().Get<Ref<T>, EngineRef>(); }
    /// The reference in the engine of `table`, current or not.
    [[nodiscard]] Ref<T>& In(StateTable& table) const { return table.Get<Ref<T>, EngineRef>(); }

    /// The instance, or nullptr when none is set or it has been destroyed.
    [[nodiscard]] T* Get() const { return ref().Get(); }
    /// Throws MissingReferenceError when there is no instance.
    T* operator->() const { return ref().operator->(); }
    /// The instance; throws MissingReferenceError when there is none.
    T& operator*() const { return *ref(); }
    /// Whether the current engine has a live instance.
    explicit operator bool() const { return Get() != nullptr; }
    /// Whether the current engine's instance is `p`.
    bool operator==(const T* p) const { return Get() == p; }
    ///@{
    /// Sets the current engine's instance (nullptr clears it).
    EngineRef& operator=(T* p) {
        ref() = p;
        return *this;
    }
    EngineRef& operator=(const EngineRef& other) {
        ref() = other.ref();
        return *this;
    }
    ///@}
};

}  // namespace Pelk
