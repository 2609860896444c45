#pragma once

#include <cstdint>
#include <random>

namespace Pelk {

/// A seedable source of uniform random numbers (the same seed gives the same sequence).
class Random {
  public:
    /// A source whose sequence is that of `seed`.
    explicit Random(std::uint64_t seed = 0) : _gen(seed) {}
    /// Starts the sequence of `seed` again.
    void Seed(std::uint64_t seed) { _gen.seed(seed); }
    /// A whole number in [min, max); min itself when the range is empty.
    int Range(int min, int max);
    /// A float in [min, max].
    float Range(float min, float max);
    /// A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

    ///@{
    /// Range drawn from the current engine's source, as game code calls it.
    static int RangeInt(int min, int max);
    static float RangeFloat(float min, float max);
    ///@}
    /// The engine's source itself. A copy of it draws the numbers the engine will draw next.
    static Random& Current();

    /// Both will draw the same numbers from here on.
    bool operator==(const Random&) const = default;

  private:
    /// A whole number in [0, span), span > 0.
    std::uint64_t Below(std::uint64_t span);
    /// A double in [0, 1).
    double Unit();

    std::mt19937_64 _gen;
};

}  // namespace Pelk
