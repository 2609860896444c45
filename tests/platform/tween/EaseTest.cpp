/*
 * Checks EaseValue, which maps a time in 0..1 to a curve value, as a pure function: the tests
 * share only the table of curves and no state, so they can run in any order. Curves are pinned at
 * both ends, then at hand-computable points between. The remaining tests cover the two optional
 * shape arguments, whose meaning depends on the curve, and times that are not in the unit range.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Ease.h"

using namespace Pelk;

namespace {

// The list is kept by hand, so a new curve gets the end-point check only once it is added here.
constexpr Ease kAll[] = {
    Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,     Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,    Ease::OutQuart,
    Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,     Ease::OutExpo,
    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic,  Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce,  Ease::Flash,   Ease::InFlash,  Ease::OutFlash,   Ease::InOutFlash,
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        // Exact comparison, because a formula alone can miss the end: 2^(10(t-1)) for InExpo gives
        // 1/1024 at 0, not 0.
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
    }
}

TEST(EaseTest, KnownValuesHalfwayAndAtAQuarter) {
    struct Case {
        Ease ease;
        float t, want;
    };
    // An in-out curve is the in curve at half size, then its mirror: InOutQuad at 0.25 is 0.5^2 /
    // 2 = 0.125, and at 0.75 it is 1 - 0.125 = 0.875. Back and elastic curves leave the 0..1 range
    // on the way, hence the negative wants and those above 1.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.75f, 0.9330127f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.95f, 0.9845313f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.75f, 0.8828125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.ease) << " at " << c.t);
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.want, 1e-5f);
    }
}

TEST(EaseTest, ShapeArguments) {
    // No overshoot turns the back curve into the cubic one.
    EXPECT_NEAR(EaseValue(Ease::InBack, 0.3f, 0.0f), EaseValue(Ease::InCubic, 0.3f), 1e-6f);
    // More overshoot dips further below zero before the rise.
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f, 3.0f), EaseValue(Ease::InBack, 0.3f));
    // An elastic amplitude below the full range is raised to it; a longer period swings fewer times.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutElastic, 0.2f, 0.5f), EaseValue(Ease::OutElastic, 0.2f));
    EXPECT_NE(EaseValue(Ease::OutElastic, 0.2f, 2.0f), EaseValue(Ease::OutElastic, 0.2f));
    // At 0.3 the swing has shrunk to 2^-3 = 0.125. The default period puts the sine at its trough
    // there, 1 - 0.125; a period of 0.6 puts it at its crest, 1 + 0.125.
    EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.3f), 0.875f, 1e-5f);
    EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.3f, kEaseDefault, 0.6f), 1.125f, 1e-5f);
}

TEST(EaseTest, OneFlashWithoutDecayIsTheLinearPath) {
    for (float t : {0.1f, 0.33f, 0.5f, 0.9f}) {
        EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, t), t);
        EXPECT_FLOAT_EQ(EaseValue(Ease::Flash, t, 1.0f, 0.0f), t);
        // The in and out flashes shape each flash like the quad curves.
        EXPECT_FLOAT_EQ(EaseValue(Ease::InFlash, t), EaseValue(Ease::InQuad, t));
        EXPECT_FLOAT_EQ(EaseValue(Ease::OutFlash, t), EaseValue(Ease::OutQuad, t));
    }
}

TEST(EaseTest, FlashesTravelBetweenTheEnds) {
    struct Case {
        float flashes, period, t, want;
    };
    // Each flash takes an equal share of the time and reverses direction, so without decay an even
    // count ends back at 0 and an odd one at 1. With two flashes, 0.25 is halfway through the
    // first: 0.5.
    const Case cases[] = {
        {2.0f, 0.0f, 0.25f, 0.5f},
        {2.0f, 0.0f, 0.5f, 1.0f},
        {2.0f, 0.0f, 1.0f, 0.0f},
        {3.0f, 0.0f, 2.0f / 3.0f, 0.0f},
        // Decay shrinks the later flashes towards the end value...
        {3.0f, 0.5f, 2.0f / 3.0f, 1.0f / 3.0f},
        {3.0f, 0.5f, 1.0f, 1.0f},
        // ...and a negative one grows them from the start.
        {3.0f, -0.5f, 1.0f / 3.0f, 2.0f / 3.0f},
        {3.0f, -0.5f, 1.0f, 1.0f},
        // A fractional count is rounded; below one reads as one.
        {2.4f, 0.0f, 1.0f, 0.0f},
        {0.0f, 0.0f, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.flashes << " flashes, period " << c.period << " at " << c.t);
        EXPECT_NEAR(EaseValue(Ease::Flash, c.t, c.flashes, c.period), c.want, 1e-5f);
    }
}

TEST(EaseTest, TimeOutsideTheUnitRangeIsClamped) {
    EXPECT_EQ(EaseValue(Ease::InBack, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(Ease::OutElastic, 2.0f), 1.0f);
    EXPECT_EQ(EaseValue(Ease::InCirc, 1.5f), 1.0f);
    // NaN fails every ordered comparison, so a plain min/max clamp can let it through; it has to
    // come out as the start value.
    EXPECT_EQ(EaseValue(Ease::OutQuad, std::nanf("")), 0.0f);
}

}  // namespace
