#include "toolkit/extentions/colors/ColorHSV.h"

#include <algorithm>
#include <cmath>

namespace Pelk::Extentions::Colors {

namespace {

float Clamp01(float x) {
    if (x < 0.0f) return 0.0f;
    return x < 1.0f ? x : 1.0f;
}

// The fraction of a turn: 1.25 gives 0.25, -0.25 gives 0.75, 1 gives 0.
float Wrap(float x) {
    return Clamp01(x - std::floor(x));
}

float Lerp01(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

}  // namespace

ColorHSV::ColorHSV(float h, float s, float v, float a)
    : _hue(Wrap(h)), _saturation(Clamp01(s)), _value(Clamp01(v)), _alpha(Clamp01(a)) {}

ColorHSV::ColorHSV(float h, float s, float v)
    : _hue(Clamp01(h)), _saturation(Clamp01(s)), _value(Clamp01(v)), _alpha(1.0f) {}

ColorHSV::ColorHSV(std::int32_t h, std::int32_t s, std::int32_t v, std::int32_t a)
    : _hue(Wrap(static_cast<float>(h) / 360.0f)),
      _saturation(Clamp01(static_cast<float>(s) / 100.0f)),
      _value(Clamp01(static_cast<float>(v) / 100.0f)),
      _alpha(Clamp01(static_cast<float>(a) / 100.0f)) {}

ColorHSV::ColorHSV(std::int32_t h, std::int32_t s, std::int32_t v)
    : _hue(Wrap(static_cast<float>(h) / 360.0f)),
      _saturation(Clamp01(static_cast<float>(s) / 100.0f)),
      _value(Clamp01(static_cast<float>(v) / 100.0f)),
      _alpha(1.0f) {}

ColorHSV::ColorHSV(Color c) : _alpha(c.a) {
    float max = std::max({c.r, c.g, c.b});
    float min = std::min({c.r, c.g, c.b});
    float delta = max - min;
    _value = max;
    _saturation = max == 0.0f ? 0.0f : delta / max;
    if (!(delta > 0.0f)) return;  // a grey has no hue
    float sector;
    if (max == c.r)
        sector = (c.g - c.b) / delta;  // between magenta (-1) and yellow (1)
    else if (max == c.g)
        sector = 2.0f + (c.b - c.r) / delta;
    else
        sector = 4.0f + (c.r - c.g) / delta;
    float hue = sector / 6.0f;
    if (hue < 0.0f) hue += 1.0f;
    // A hue a hair below red can round up to a full turn.
    _hue = hue >= 1.0f ? 0.0f : hue;
}

void ColorHSV::SetH(float h) {
    _hue = Wrap(h);
}
void ColorHSV::SetS(float s) {
    _saturation = Clamp01(s);
}
void ColorHSV::SetV(float v) {
    _value = Clamp01(v);
}
void ColorHSV::SetA(float a) {
    _alpha = Clamp01(a);
}

ColorHSV::operator Color() const {
    float scaled = _hue * 6.0f;
    // A hue of exactly 1 is red again; the comparison also keeps a NaN hue off the cast.
    float sector = scaled >= 0.0f && scaled < 6.0f ? std::floor(scaled) : 0.0f;
    float f = scaled >= 0.0f && scaled < 6.0f ? scaled - sector : 0.0f;
    float v = _value;
    float p = v * (1.0f - _saturation);
    float q = v * (1.0f - _saturation * f);
    float t = v * (1.0f - _saturation * (1.0f - f));
    switch (static_cast<int>(sector)) {
        case 0:
            return {v, t, p, _alpha};
        case 1:
            return {q, v, p, _alpha};
        case 2:
            return {p, v, t, _alpha};
        case 3:
            return {p, q, v, _alpha};
        case 4:
            return {t, p, v, _alpha};
        default:
            return {v, p, q, _alpha};
    }
}

ColorHSV ColorHSV::Lerp(ColorHSV c1, ColorHSV c2, float t) {
    float h1 = c1._hue;
    float h2 = c2._hue;
    // Strictly shorter only: hues half a turn apart go the direct way.
    if (h1 < h2) {
        if (h2 - h1 > (h1 + 1.0f) - h2) h1 += 1.0f;
    } else if (h1 - h2 > (h2 + 1.0f) - h1) {
        h2 += 1.0f;
    }
    return ColorHSV(Wrap(Lerp01(h1, h2, t)), Lerp01(c1._saturation, c2._saturation, t),
                    Lerp01(c1._value, c2._value, t));
}

ColorHSV ColorHSV::Lerp(Color c1, Color c2, float t) {
    return Lerp(ColorHSV(c1), ColorHSV(c2), t);
}

}  // namespace Pelk::Extentions::Colors
