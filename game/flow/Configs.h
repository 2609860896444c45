#pragma once

/// The game's fixed tuning values.
struct Configs {
    struct Player {
        /// Speed of the player component.
        static constexpr float speed = 10.0f;
    };
    struct UI {
        /// Seconds of each half of a panel cross-fade; the prize display waits twice this.
        static constexpr float FadeOutTime = 0.2f;
    };
};
