#pragma once

#include <cstdint>

#include "platform/math/Color.h"

namespace Pelk::Extentions::Colors {

/// A colour as hue, saturation, value and alpha, each a fraction from 0 to 1 (the hue a fraction
/// of a full turn: red 0, green 1/3, blue 2/3). The setters keep each part in range: the hue wraps
/// around (1.25 is 0.25, -0.25 is 0.75), the others are clamped.
class ColorHSV {
  public:
    /// Hue wrapped, the rest clamped to [0, 1].
    ColorHSV(float h, float s, float v, float a);
    /// All clamped to [0, 1], the hue too (1.25 gives 1); alpha 1.
    ColorHSV(float h, float s, float v);
    /// Hue in degrees (wrapped), the rest in percent (clamped to 0 to 100).
    ColorHSV(std::int32_t h, std::int32_t s, std::int32_t v, std::int32_t a);
    /// Hue in degrees (wrapped), saturation and value in percent (clamped); alpha 1.
    ColorHSV(std::int32_t h, std::int32_t s, std::int32_t v);
    /// The hexcone conversion of `c`'s r, g and b; `c`'s alpha is kept as it is, unclamped.
    explicit ColorHSV(Color c);

    ///@{
    /// Hue, saturation, value and alpha, each 0 to 1.
    [[nodiscard]] float h() const { return hue; }
    [[nodiscard]] float s() const { return saturation; }
    [[nodiscard]] float v() const { return value; }
    [[nodiscard]] float a() const { return alpha; }
    ///@}
    /// Wrapped into [0, 1].
    void SetH(float h);
    /// Clamped to [0, 1].
    void SetS(float s);
    /// Clamped to [0, 1].
    void SetV(float v);
    /// Clamped to [0, 1].
    void SetA(float a);

    /// The RGBA colour (r, g and b not clamped), with this alpha.
    operator Color() const;

    /// From `c1` to `c2` by `t` (clamped to [0, 1]): the hue the shorter way around the circle,
    /// saturation and value straight; the result's alpha is always 1.
    [[nodiscard]] static ColorHSV Lerp(ColorHSV c1, ColorHSV c2, float t);
    /// The same between two RGBA colours; the result's alpha is 1 as well.
    [[nodiscard]] static ColorHSV Lerp(Color c1, Color c2, float t);

  private:
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
    float alpha = 1.0f;
};

}  // namespace Pelk::Extentions::Colors
