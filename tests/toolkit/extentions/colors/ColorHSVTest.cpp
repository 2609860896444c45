/*
 * Checks a hue, saturation, value and alpha colour whose parts are fractions of 1. The tests go
 * from the setters and constructors, which bring input into range, to conversion from and to RGB
 * and then to blending. Most cases sit in small tables, and ExpectHsva compares all four parts at
 * once. Hue is a circle, so 0 and 1 mean the same red; much of what is tested follows from that.
 */
#include "toolkit/extentions/colors/ColorHSV.h"

#include <gtest/gtest.h>

using Pelk::Color;
using Pelk::Extentions::Colors::ColorHSV;

namespace {

void ExpectHsva(const ColorHSV& c, float h, float s, float v, float a) {
    EXPECT_NEAR(c.h(), h, 1e-6f);
    EXPECT_NEAR(c.s(), s, 1e-6f);
    EXPECT_NEAR(c.v(), v, 1e-6f);
    EXPECT_NEAR(c.a(), a, 1e-6f);
}

TEST(ColorHSV, SettersWrapTheHueAndClampTheRest) {
    // Each row pairs a setter with its getter as member pointers, so one loop covers all four
    // parts.
    struct Case {
        void (ColorHSV::*set)(float);
        float (ColorHSV::*get)() const;
        float in;
        float want;
    };
    const Case cases[] = {
        {&ColorHSV::SetH, &ColorHSV::h, -0.25f, 0.75f}, {&ColorHSV::SetH, &ColorHSV::h, 1.25f, 0.25f},
        {&ColorHSV::SetH, &ColorHSV::h, 1.0f, 0.0f},    {&ColorHSV::SetH, &ColorHSV::h, -3.0f, 0.0f},
        {&ColorHSV::SetS, &ColorHSV::s, 1.5f, 1.0f},    {&ColorHSV::SetS, &ColorHSV::s, -0.5f, 0.0f},
        {&ColorHSV::SetV, &ColorHSV::v, 2.0f, 1.0f},    {&ColorHSV::SetV, &ColorHSV::v, 0.4f, 0.4f},
        {&ColorHSV::SetA, &ColorHSV::a, -1.0f, 0.0f},   {&ColorHSV::SetA, &ColorHSV::a, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // A fresh colour for each row keeps one setter's result from leaking into the next.
        ColorHSV hsv(0.5f, 0.5f, 0.5f, 0.5f);
        (hsv.*c.set)(c.in);
        EXPECT_FLOAT_EQ((hsv.*c.get)(), c.want) << "in " << c.in;
    }
}

TEST(ColorHSV, ConstructorsKeepThePartsInRange) {
    // With four floats the hue wraps, 1.25 to 0.25, while the other parts are clamped.
    ExpectHsva(ColorHSV(1.25f, 1.5f, -1.0f, 2.0f), 0.25f, 1.0f, 0.0f, 1.0f);
    // Three floats clamp the hue instead of wrapping it, and make the colour opaque.
    ExpectHsva(ColorHSV(1.25f, 0.5f, 0.5f), 1.0f, 0.5f, 0.5f, 1.0f);
    ExpectHsva(ColorHSV(-0.25f, 0.5f, 0.5f), 0.0f, 0.5f, 0.5f, 1.0f);
    // Degrees and percents.
    ExpectHsva(ColorHSV(400, 50, 100, 100), 40.0f / 360.0f, 0.5f, 1.0f, 1.0f);
    // Integer arguments select the degree and percent form: -90 / 360 = -0.25, which wraps to
    // 0.75. Without a fourth argument the colour is opaque.
    ExpectHsva(ColorHSV(-90, 0, 0), 0.75f, 0.0f, 0.0f, 1.0f);
    ExpectHsva(ColorHSV(360, 150, -20, 40), 0.0f, 1.0f, 0.0f, 0.4f);
}

TEST(ColorHSV, ConvertsFromAndToRgb) {
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // For (0.2, 0.4, 0.3) the largest part is 0.4 and the spread 0.2, so v = 0.4, s = 0.2 / 0.4 =
    // 0.5 and h = (2 + (0.3 - 0.2) / 0.2) / 6 = 5/12. Greys have no spread, and their hue and
    // saturation are 0.
    const Case cases[] = {
        {{1, 0, 0, 1}, 0.0f, 1.0f, 1.0f},
        {{0, 1, 0, 1}, 1.0f / 3.0f, 1.0f, 1.0f},
        {{0, 0, 1, 1}, 2.0f / 3.0f, 1.0f, 1.0f},
        {{1, 1, 0, 1}, 1.0f / 6.0f, 1.0f, 1.0f},
        {{1, 0, 0.5f, 1}, 1.0f - 0.5f / 6.0f, 1.0f, 1.0f},
        {{0.2f, 0.4f, 0.3f, 1}, 5.0f / 12.0f, 0.5f, 0.4f},
        {{0.5f, 0.5f, 0.5f, 1}, 0.0f, 0.0f, 0.5f},
        {{0, 0, 0, 1}, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        ColorHSV hsv(c.rgb);
        ExpectHsva(hsv, c.h, c.s, c.v, 1.0f);
        Color back = hsv;
        EXPECT_NEAR(back.r, c.rgb.r, 1e-6f);
        EXPECT_NEAR(back.g, c.rgb.g, 1e-6f);
        EXPECT_NEAR(back.b, c.rgb.b, 1e-6f);
    }
    // The colour's alpha is carried both ways as it is.
    EXPECT_FLOAT_EQ(ColorHSV(Color(1, 0, 0, 1.5f)).a(), 1.5f);
    EXPECT_FLOAT_EQ(static_cast<Color>(ColorHSV(0.5f, 1.0f, 1.0f, 0.25f)).a, 0.25f);
    // A hue of a full turn is red again.
    EXPECT_EQ(static_cast<Color>(ColorHSV(1.0f, 1.0f, 1.0f)), Color(1, 0, 0, 1));
}

TEST(ColorHSV, LerpTakesTheShorterWayAroundTheHueCircle) {
    struct Case {
        float h1, h2, t, want;
    };
    // From 0.9 to 0.1 the plain difference is -0.8, so the short way is +0.2: halfway gives 1.0,
    // which wraps to 0. From 0.1 to 0.9 it is -0.2, and a quarter of that gives 0.05.
    const Case cases[] = {
        {0.9f, 0.1f, 0.5f, 0.0f},                                // through red
        {0.1f, 0.9f, 0.25f, 0.05f},                              // the other way round
        {0.2f, 0.6f, 0.5f, 0.4f},   {0.25f, 0.75f, 0.5f, 0.5f},  // half a turn apart: straight
        {0.75f, 0.25f, 0.5f, 0.5f}, {0.9f, 0.1f, -1.0f, 0.9f},   // t clamped
        {0.9f, 0.1f, 2.0f, 0.1f},                                // past red, wrapped back
    };
    for (const Case& c : cases) {
        // Saturation rises by 0.4 and value falls by 1 over the blend, so both reveal the weight
        // in use. The equal alphas of 0.3 show that the result is made opaque rather than blended.
        ColorHSV from(c.h1, 0.2f, 1.0f, 0.3f);
        ColorHSV to(c.h2, 0.6f, 0.0f, 0.3f);
        ColorHSV mid = ColorHSV::Lerp(from, to, c.t);
        EXPECT_NEAR(mid.h(), c.want, 1e-6f) << c.h1 << " to " << c.h2 << " at " << c.t;
        // The expected weight is clamped here too, since the rows include t = -1 and t = 2.
        float k = c.t < 0 ? 0.0f : (c.t > 1 ? 1.0f : c.t);
        EXPECT_NEAR(mid.s(), 0.2f + 0.4f * k, 1e-6f);
        EXPECT_NEAR(mid.v(), 1.0f - k, 1e-6f);
        EXPECT_EQ(mid.a(), 1.0f);
    }
}

TEST(ColorHSV, LerpOfRgbColoursGoesThroughHsv) {
    // Red (hue 0) to blue (2/3) the short way passes magenta (5/6); the alphas are not used.
    ColorHSV mid = ColorHSV::Lerp(Color(1, 0, 0, 0.2f), Color(0, 0, 1, 0.4f), 0.5f);
    ExpectHsva(mid, 5.0f / 6.0f, 1.0f, 1.0f, 1.0f);
    Color rgb = mid;
    EXPECT_NEAR(rgb.r, 1.0f, 1e-6f);
    EXPECT_NEAR(rgb.g, 0.0f, 1e-6f);
    EXPECT_NEAR(rgb.b, 1.0f, 1e-6f);
}

}  // namespace
