#include "platform/core/Random.h"

#include "platform/core/EngineContext.h"

namespace Pelk {

// The draws are computed here from the generator's 64-bit words, never by the standard library's
// distributions, whose algorithms differ between libraries: the same seed then plays the same game
// with every build.

std::uint64_t Random::Below(std::uint64_t span) {
    // Rejection sampling: words below 2^64 mod span are drawn again, so that the words kept are a
    // whole number of spans and every value is as likely.
    const std::uint64_t skip = (0 - span) % span;
    for (;;) {
        std::uint64_t word = _gen();
        if (word >= skip) return word % span;
    }
}

double Random::Unit() {
    // The top 53 bits: every double in [0, 1) on a grid of 2^-53.
    return static_cast<double>(_gen() >> 11) * 0x1.0p-53;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(Below(span)));
}

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    double v = min + (static_cast<double>(max) - min) * Unit();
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
