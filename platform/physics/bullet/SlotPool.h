#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Assert.h"

namespace Pelk {

/// Slots handed out by index and generation, for the backend's actors and joints. A released slot
/// is reused by the next Take with its generation moved on, so an id kept past its release finds
/// nothing. Slots never move: references to them stay valid while the pool grows.
/// `Slot` has `index`, `generation` (starting at 1) and `used` fields.
template <class Slot>
class SlotPool {
  public:
    /// A slot marked used, reused from the released ones when there are any.
    Slot& Take() {
        std::uint32_t index;
        if (!_free.empty()) {
            index = _free.back();
            _free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(_slots.size());
            _slots.push_back(std::make_unique<Slot>());
            _slots.back()->index = index;
        }
        Slot& s = *_slots[index];
        s.used = true;
        ++_live;
        return s;
    }
    void Release(Slot& s) {
        PELK_ASSERT(s.used, "a physics slot released twice");
        s.used = false;
        if (++s.generation == 0) s.generation = 1;
        _free.push_back(s.index);
        --_live;
    }
    /// The live slot an id names, or nullptr for no id (generation 0) or a stale one. A stale id
    /// handed to an operation is a fault of whoever kept it: a validate build stops there.
    [[nodiscard]] Slot* Find(std::uint32_t index, std::uint32_t generation) const {
        Slot* s = Lookup(index, generation);
        PELK_ASSERT(s || generation == 0, "a stale physics id: its actor or joint is gone");
        return s;
    }
    /// As Find, for a question whose answer may be "gone" (Exists).
    [[nodiscard]] Slot* Lookup(std::uint32_t index, std::uint32_t generation) const {
        if (generation == 0 || index >= _slots.size()) return nullptr;
        Slot* s = _slots[index].get();
        return s->used && s->generation == generation ? s : nullptr;
    }
    /// Any slot by index, live or not.
    [[nodiscard]] Slot& operator[](std::size_t index) const { return *_slots[index]; }
    [[nodiscard]] std::size_t size() const { return _slots.size(); }
    [[nodiscard]] int live() const { return _live; }

  private:
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<std::uint32_t> _free;
    int _live = 0;
};

}  // namespace Pelk
