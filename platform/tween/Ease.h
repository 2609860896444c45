#pragma once

#include <cstdint>
#include <limits>

namespace Pelk {

/// The shape of a tween's motion over its normalised time: Penner's named curves, linear, and the
/// flash curves (the value travels between its ends a number of times).
enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

/// Stands for "the curve's own default" in the shape arguments of EaseValue.
inline constexpr float kEaseDefault = std::numeric_limits<float>::quiet_NaN();

/// The eased progress at normalised time `t` (0 to 1; values outside are clamped).
///
/// `shape` is the overshoot of the Back curves (default 1.70158), the amplitude of the Elastic
/// curves (default 1, the full range; smaller values read as 1) or the number of flashes of the
/// Flash curves (default 1, rounded to a whole number of at least 1). An even number of flashes
/// ends back at the start.
///
/// `period` is the period of the Elastic curves in normalised time (default 0.3, and 0.45 for
/// InOutElastic) or the decay of the Flash curves, from -1 to 1: 0 keeps every flash at full
/// height, a positive value shrinks the later flashes towards the end value, a negative one grows
/// them from the start value. One flash with no decay is the linear path.
[[nodiscard]] float EaseValue(Ease ease, float t, float shape = kEaseDefault, float period = kEaseDefault);

}  // namespace Pelk
