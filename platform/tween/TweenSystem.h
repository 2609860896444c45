#pragma once

#include <cstddef>

namespace Pelk {

/// Runs every tween on game time. (Skeleton: the tween module fills this in.)
class TweenSystem {
public:
    /// Advances every running tween by `dt` seconds of game time.
    void Advance(float dt);
    /// Kills every tween.
    void KillAll();
    [[nodiscard]] std::size_t activeCount() const;
};

}  // namespace Pelk
