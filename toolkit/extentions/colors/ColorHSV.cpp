/*
 * Converts between RGB and hue, saturation and value, and blends colours in that space. Parts
 * given directly pass through Clamp01 or Wrap, which keep them within 0 to 1; the conversion from
 * a Color stores what it computes, so a channel above 1 gives a value above 1. Lerp on RGB colours
 * converts both first and then blends.
 */
#include "toolkit/extentions/colors/ColorHSV.h"

#include <algorithm>
#include <cmath>

namespace Pelk::Extentions::Colors {

namespace {

// NaN fails both comparisons and comes out as 1.
float Clamp01(float x) {
    if (x < 0.0f) return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

// The fraction of a turn: 1.25 gives 0.25, -0.25 gives 0.75, 1 gives 0.
float Wrap(float x) {
    // A tiny negative x such as -1e-9 rounds to exactly 1 here, so 1 is a possible result as well
    // as 0.
    return Clamp01(x - std::floor(x));
}

float Lerp01(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

}  // namespace

ColorHSV::ColorHSV(float h, float s, float v, float a)
    : hue(Wrap(h)), saturation(Clamp01(s)), value(Clamp01(v)), alpha(Clamp01(a)) {}

ColorHSV::ColorHSV(float h, float s, float v)
    : hue(Clamp01(h)), saturation(Clamp01(s)), value(Clamp01(v)), alpha(1.0f) {}

ColorHSV::ColorHSV(std::int32_t h, std::int32_t s, std::int32_t v, std::int32_t a)
    : hue(Wrap(static_cast<float>(h) / 360.0f)),
      saturation(Clamp01(static_cast<float>(s) / 100.0f)),
      value(Clamp01(static_cast<float>(v) / 100.0f)),
      alpha(Clamp01(static_cast<float>(a) / 100.0f)) {}

ColorHSV::ColorHSV(std::int32_t h, std::int32_t s, std::int32_t v)
    : hue(Wrap(static_cast<float>(h) / 360.0f)),
      saturation(Clamp01(static_cast<float>(s) / 100.0f)),
      value(Clamp01(static_cast<float>(v) / 100.0f)),
      alpha(1.0f) {}

ColorHSV::ColorHSV(Color c) : alpha(c.a) {
    float max = std::max({c.r, c.g, c.b});
    float min = std::min({c.r, c.g, c.b});
    float delta = max - min;
    value = max;
    // Black would divide by zero, so its saturation is set to 0.
    saturation = max == 0.0f ? 0.0f : delta / max;
    if (!(delta > 0.0f)) return;  // a grey has no hue
    // The largest channel picks the base of the sector, 0, 2 or 4, and the other two shift it by
    // up to 1 either way. For (0, 0.5, 1) blue leads: 4 + (0 - 0.5) / 1 = 3.5, a hue of about
    // 0.583.
    float sector;
    if (max == c.r)
        sector = (c.g - c.b) / delta;  // between magenta (-1) and yellow (1)
    else if (max == c.g)
        sector = 2.0f + (c.b - c.r) / delta;
    else
        sector = 4.0f + (c.r - c.g) / delta;
    float turn = sector / 6.0f;
    if (turn < 0.0f) turn += 1.0f;
    // A hue a hair below red can round up to a full turn.
    hue = turn >= 1.0f ? 0.0f : turn;
}

void ColorHSV::SetH(float h) {
    hue = Wrap(h);
}
void ColorHSV::SetS(float s) {
    saturation = Clamp01(s);
}
void ColorHSV::SetV(float v) {
    value = Clamp01(v);
}
void ColorHSV::SetA(float a) {
    alpha = Clamp01(a);
}

ColorHSV::operator Color() const {
    float scaled = hue * 6.0f;
    // A hue of exactly 1 is red again; the comparison also keeps a NaN hue off the cast.
    float sector = scaled >= 0.0f && scaled < 6.0f ? std::floor(scaled) : 0.0f;
    float f = scaled >= 0.0f && scaled < 6.0f ? scaled - sector : 0.0f;
    float v = value;
    // p is the lowest channel; within a sector q falls and t rises as f goes from 0 to 1. Hue 7/12
    // at full saturation and value gives sector 3 and f 0.5, so (0, 0.5, 1).
    float p = v * (1.0f - saturation);
    float q = v * (1.0f - saturation * f);
    float t = v * (1.0f - saturation * (1.0f - f));
    switch (static_cast<int>(sector)) {
        case 0:
            return {v, t, p, alpha};
        case 1:
            return {q, v, p, alpha};
        case 2:
            return {p, v, t, alpha};
        case 3:
            return {p, q, v, alpha};
        case 4:
            return {t, p, v, alpha};
        default:
            return {v, p, q, alpha};
    }
}

ColorHSV ColorHSV::Lerp(ColorHSV c1, ColorHSV c2, float t) {
    float h1 = c1.hue;
    float h2 = c2.hue;
    // Strictly shorter only: hues half a turn apart go the direct way.
    if (h1 < h2) {
        // Lifting the smaller hue by a turn sends the blend across red: from 0.1 to 0.9 the direct
        // gap 0.8 exceeds 0.2, so it runs from 1.1 down to 0.9.
        if (h2 - h1 > (h1 + 1.0f) - h2) h1 += 1.0f;
    } else if (h1 - h2 > (h2 + 1.0f) - h1) {
        h2 += 1.0f;
    }
    // This constructor clamps the hue, so it must be wrapped first; 1.1 would otherwise become 1
    // instead of 0.1.
    return ColorHSV(Wrap(Lerp01(h1, h2, t)), Lerp01(c1.saturation, c2.saturation, t),
                    Lerp01(c1.value, c2.value, t));
}

ColorHSV ColorHSV::Lerp(Color c1, Color c2, float t) {
    return Lerp(ColorHSV(c1), ColorHSV(c2), t);
}

}  // namespace Pelk::Extentions::Colors
