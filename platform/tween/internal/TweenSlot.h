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

struct TweenSystem::Slot {
    enum class State : std::uint8_t { Free, Running, Dead };

    std::uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Float;
    // The delay is over and the start value has been read.
    bool started = false;
    bool fromGiven = false;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float shape = kEaseDefault;
    float period = kEaseDefault;
    // Cycles in all; -1 runs without end.
    int loops = 1;
    // The cycle under way; endless loops keep only its parity.
    int cycle = 0;
    float duration = 0.0f;
    double delayLeft = 0.0;
    // Seconds into the current cycle.
    double elapsed = 0.0;

    Transform* target = nullptr;
    std::shared_ptr<LifeBlock> targetLife;
    std::shared_ptr<LifeBlock> linkLife;
    Vector3 from;
    Vector3 to;

    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    [[nodiscard]] bool TargetsAlive() const {
        return (!targetLife || targetLife->alive) && (!linkLife || linkLife->alive);
    }
};

}  // namespace Pelk
