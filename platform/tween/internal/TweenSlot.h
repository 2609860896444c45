#pragma once

// The state of one tween in its TweenSystem's pool; seen only by the tween sources.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Object.h"
#include "platform/math/Vector3.h"
#include "platform/tween/TweenSystem.h"

namespace Pelk {

enum class TweenSystem::Kind : std::uint8_t {
    Float,
    Position,
    LocalPosition,
    Scale,
};

/// What an advance reads of a running tween, kept apart from the rest so that the slots of many
/// tweens stream through the caches: an advance of 50,000 tweens reads 96 bytes of each, in the
/// order they started. Callbacks, owned life blocks and the delay live in the slot's SlotCold.
struct TweenSystem::Slot {
    enum class State : std::uint8_t { Free, Running, Dead };

    // Seconds into the current cycle.
    double elapsed = 0.0;
    Transform* target = nullptr;
    // The life blocks the cold part holds, for the alive check of every advance.
    LifeBlock* targetLife = nullptr;
    LifeBlock* linkLife = nullptr;
    Vector3 from;
    Vector3 to;
    float duration = 0.0f;
    float shape = kEaseDefault;
    float period = kEaseDefault;
    // Cycles in all; -1 runs without end.
    int loops = 1;
    // The cycle under way; endless loops keep only its parity.
    int cycle = 0;
    std::uint32_t generation = 1;
    // Its own place in the pool, which names its cold part.
    std::uint32_t index = 0;
    State state = State::Free;
    Kind kind = Kind::Float;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    // The delay is over and the start value has been read.
    bool started = false;
    bool fromGiven = false;
    // An update callback is set (in the cold part).
    bool hasUpdate = false;

    [[nodiscard]] bool TargetsAlive() const {
        return (!targetLife || targetLife->alive) && (!linkLife || linkLife->alive);
    }
};

/// The rest of a tween's state: read when it starts, when it calls back, and when it goes.
struct TweenSystem::SlotCold {
    double delayLeft = 0.0;
    std::shared_ptr<LifeBlock> targetLife;
    std::shared_ptr<LifeBlock> linkLife;
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

/// A fixed run of slots: the hot parts side by side, then the cold ones.
struct TweenSystem::Block {
    Slot hot[kBlockSize];
    SlotCold cold[kBlockSize];
};

}  // namespace Pelk
