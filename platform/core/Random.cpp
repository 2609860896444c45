/*
 * Draws uniform numbers from a 64-bit generator; the static functions forward to the generator of
 * the current EngineContext, so they share its sequence.
 */
#include "platform/core/Random.h"

#include "platform/core/EngineContext.h"

namespace Pelk {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Drawn from 64 bits and reduced without modulo bias over the width of the range.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // With min -2 and max 3 the span is 5, so the draw is 0 to 4 and the result -2 to 2.
    std::uniform_int_distribution<std::uint64_t> dist(0, span - 1);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(dist(_gen)));
}

float Random::Range(float min, float max) {
    // The negated test also returns min when a bound is NaN.
    if (!(max > min)) return min;
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    double v = min + (static_cast<double>(max) - min) * dist(_gen);
    return v > max ? max : static_cast<float>(v);
}

int Random::RangeInt(int min, int max) {
    return EngineContext::Current().random->Range(min, max);
}
float Random::RangeFloat(float min, float max) {
    return EngineContext::Current().random->Range(min, max);
}
Random& Random::Current() {
    return *EngineContext::Current().random;
}

}  // namespace Pelk
