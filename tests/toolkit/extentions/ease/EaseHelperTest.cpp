/*
 * Checks a library of easing curves, each of which maps progress from 0 to 1 onto a value that may
 * overshoot on the way. A table lists every tested curve with both of its call forms and its
 * expected values, and one test runs the whole table. The other tests cover what the table cannot
 * show: progress outside 0 to 1, exact end values, the decaying punch, angles, results that are
 * not numbers, and the vector forms.
 */
#include "toolkit/extentions/ease/EaseHelper.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pelk::Vector3;
using Pelk::Extentions::Ease::EaseHelper;

using Normalised = float (*)(float);
using Ranged = float (*)(float, float, float);

// Picks one overload of a curve name.
constexpr Normalised N(Normalised f) {
    // The parameter type does the work: passing an overloaded name here leaves only the
    // one-argument form as a match.
    return f;
}
// The same selection for the form that takes start, end and progress. Some names also have a
// Vector3 form, which this type rules out.
constexpr Ranged R(Ranged f) {
    return f;
}

// The progress values at which every curve is checked.
constexpr std::array<float, 6> kSamples = {0.0f, 0.2f, 0.45f, 0.6f, 0.85f, 1.0f};

// One row of the table. The first three members are filled by the CURVE macro, so their order must
// match its expansion.
struct Curve {
    const char* name;
    Normalised normalised;
    Ranged ranged;
    // The normalised curve at kSamples, from the textbook formulas in double precision.
    std::array<float, 6> want;
};

// Expands to the name as text and the two function pointers, the first three initialisers of a
// Curve. Writing the name once keeps the label and both pointers on the same curve.
#define CURVE(name) #name, N(EaseHelper::name), R(EaseHelper::name)

const std::vector<Curve>& Curves() {
    // Built on the first call and shared by later ones. Each row holds one expected value for each
    // entry of kSamples, in the same order: for EaseInQuad the third is 0.45 * 0.45 = 0.2025.
    static const std::vector<Curve> curves = {
        {CURVE(Linear), {0.0f, 0.2f, 0.45f, 0.6f, 0.85f, 1.0f}},
        {CURVE(Slerp), {0.0f, 0.2f, 0.45f, 0.6f, 0.85f, 1.0f}},
        {CURVE(Spring), {0.0f, 0.5572999f, 1.000346f, 1.082105f, 0.984889f, 1.0f}},
        {CURVE(EaseInQuad), {0.0f, 0.04f, 0.2025f, 0.36f, 0.7225f, 1.0f}},
        {CURVE(EaseOutQuad), {0.0f, 0.36f, 0.6975f, 0.84f, 0.9775f, 1.0f}},
        {CURVE(EaseInOutQuad), {0.0f, 0.08f, 0.405f, 0.68f, 0.955f, 1.0f}},
        {CURVE(EaseInCubic), {0.0f, 0.008f, 0.091125f, 0.216f, 0.614125f, 1.0f}},
        {CURVE(EaseOutCubic), {0.0f, 0.488f, 0.833625f, 0.936f, 0.996625f, 1.0f}},
        {CURVE(EaseInOutCubic), {0.0f, 0.032f, 0.3645f, 0.744f, 0.9865f, 1.0f}},
        {CURVE(EaseInQuart), {0.0f, 0.0016f, 0.04100625f, 0.1296f, 0.5220062f, 1.0f}},
        {CURVE(EaseOutQuart), {0.0f, 0.5904f, 0.9084937f, 0.9744f, 0.9994937f, 1.0f}},
        {CURVE(EaseInOutQuart), {0.0f, 0.0128f, 0.32805f, 0.7952f, 0.99595f, 1.0f}},
        {CURVE(EaseInQuint), {0.0f, 0.00032f, 0.01845281f, 0.07776f, 0.4437053f, 1.0f}},
        {CURVE(EaseOutQuint), {0.0f, 0.67232f, 0.9496716f, 0.98976f, 0.9999241f, 1.0f}},
        {CURVE(EaseInOutQuint), {0.0f, 0.00512f, 0.295245f, 0.83616f, 0.998785f, 1.0f}},
        {CURVE(EaseInSine), {0.0f, 0.04894348f, 0.239594f, 0.4122147f, 0.7665546f, 1.0f}},
        {CURVE(EaseOutSine), {0.0f, 0.309017f, 0.649448f, 0.809017f, 0.9723699f, 1.0f}},
        {CURVE(EaseInOutSine), {0.0f, 0.0954915f, 0.4217828f, 0.6545085f, 0.9455033f, 1.0f}},
        // The exponential curves are not pinned at their ends.
        {CURVE(EaseInExpo), {0.0009765625f, 0.00390625f, 0.02209709f, 0.0625f, 0.3535534f, 1.0f}},
        {CURVE(EaseOutExpo), {0.0f, 0.75f, 0.9558058f, 0.984375f, 0.9972379f, 0.9990234375f}},
        {CURVE(EaseInOutExpo), {0.00048828125f, 0.0078125f, 0.25f, 0.875f, 0.9960938f, 0.99951171875f}},
        {CURVE(EaseInCirc), {0.0f, 0.0202041f, 0.1069714f, 0.2f, 0.4732173f, 1.0f}},
        {CURVE(EaseOutCirc), {0.0f, 0.6f, 0.8351647f, 0.9165151f, 0.988686f, 1.0f}},
        {CURVE(EaseInOutCirc), {0.0f, 0.04174243f, 0.2820551f, 0.8f, 0.9769696f, 1.0f}},
        {CURVE(EaseInBounce), {0.0f, 0.06f, 0.2498438f, 0.09f, 0.8298437f, 1.0f}},
        {CURVE(EaseOutBounce), {0.0f, 0.3025f, 0.8189062f, 0.7725f, 0.9451562f, 1.0f}},
        {CURVE(EaseInOutBounce), {0.0f, 0.11375f, 0.4621875f, 0.65125f, 0.9653125f, 1.0f}},
        {CURVE(EaseInBack), {0.0f, -0.04645056f, -0.09838847f, -0.02902752f, 0.4297163f, 1.0f}},
        {CURVE(EaseOutBack), {0.0f, 0.7058022f, 1.065253f, 1.099352f, 1.029168f, 1.0f}},
        {CURVE(EaseInOutBack), {0.0f, -0.09255566f, 0.2594062f, 0.9100742f, 1.06824f, 1.0f}},
        {CURVE(EaseInElastic), {0.0f, -0.001953125f, 0.01104854f, -0.03125f, -0.3535534f, 1.0f}},
        {CURVE(EaseOutElastic), {0.0f, 1.125f, 1.044194f, 0.984375f, 0.9986189f, 1.0f}},
        {CURVE(EaseInOutElastic), {0.0f, 0.0078125f, -0.125f, 1.0625f, 1.001953f, 1.0f}},
    };
    return curves;
}

#undef CURVE

TEST(EaseHelper, EveryCurveFollowsItsFormulaInBothForms) {
    // Guards the table itself: a row added or lost must be matched here.
    ASSERT_EQ(Curves().size(), 33u);
    for (const Curve& c : Curves()) {
        SCOPED_TRACE(c.name);
        // The samples reach both halves of the in-out curves, with 0.2 and 0.45 below the middle
        // and 0.6 and 0.85 above it. They also reach all four bounce arcs, which meet at about
        // 0.364, 0.727 and 0.909.
        for (std::size_t i = 0; i < kSamples.size(); ++i) {
            const float v = kSamples[i];
            const float want = c.want[i];
            SCOPED_TRACE("value " + std::to_string(v));
            // The range below is 5 long and so magnifies an error of 3e-6 to 1.5e-5, which is why
            // its tolerance is wider. EaseInQuad at 0.2 gives 0.04 here and 2 - 5 * 0.04 = 1.8
            // there.
            EXPECT_NEAR(c.normalised(v), want, 3e-6f);
            // A falling range: start + (end - start) * f(value).
            EXPECT_NEAR(c.ranged(2.0f, -3.0f, v), 2.0f - 5.0f * want, 2e-5f);
            // An empty range stays at its start, overshooting curves included.
            EXPECT_EQ(c.ranged(4.0f, 4.0f, v), 4.0f);
        }
    }
}

TEST(EaseHelper, SpotValuesAndValuesOutsideTheUnitRange) {
    struct Case {
        const char* what;
        float got;
        float want;
    };
    // The in-out rows can be worked by hand. EaseInOutQuad(1.5) takes the upper branch, 1 - 2 * (1
    // - 1.5)^2 = 0.5, and EaseInOutQuad(-1) the lower one, 2 * 1 = 2. The two Back extremes mirror
    // each other: 0.58 = 1 - 0.42, and the dip of -0.1 becomes a peak of 1.1.
    const Case cases[] = {
        // Only Linear and Spring clamp their progress.
        {"Linear(1.5)", EaseHelper::Linear(1.5f), 1.0f},
        {"Linear(-1)", EaseHelper::Linear(-1.0f), 0.0f},
        {"Linear(10, 20, 2)", EaseHelper::Linear(10.0f, 20.0f, 2.0f), 20.0f},
        {"EaseInQuad(2)", EaseHelper::EaseInQuad(2.0f), 4.0f},
        {"Spring(2)", EaseHelper::Spring(2.0f), EaseHelper::Spring(1.0f)},
        {"Spring(-1)", EaseHelper::Spring(-1.0f), 0.0f},
        {"Spring(0.5)", EaseHelper::Spring(0.5f), 1.051016f},
        // Outside [0, 1] the in-out curves take whichever branch the comparison selects.
        {"EaseInOutQuad(1.5)", EaseHelper::EaseInOutQuad(1.5f), 0.5f},
        {"EaseInOutQuad(-1)", EaseHelper::EaseInOutQuad(-1.0f), 2.0f},
        {"EaseInBack(0.5)", EaseHelper::EaseInBack(0.5f), -0.0876975f},
        {"EaseInBack dip", EaseHelper::EaseInBack(0.42f), -0.1000040f},
        {"EaseOutBack peak", EaseHelper::EaseOutBack(0.58f), 1.1000040f},
        {"EaseOutElastic(0.1)", EaseHelper::EaseOutElastic(0.1f), 1.25f},
        // The elastic swing spans the whole range: 10 + 10 * 1.25.
        {"EaseOutElastic(10, 20, 0.1)", EaseHelper::EaseOutElastic(10.0f, 20.0f, 0.1f), 22.5f},
        // The bounce steps meet at their thresholds.
        {"EaseOutBounce at 1/2.75", EaseHelper::EaseOutBounce(0.36363637f), 1.0f},
        {"EaseOutBounce at 2/2.75", EaseHelper::EaseOutBounce(0.72727275f), 1.0f},
        {"EaseOutBounce at 2.5/2.75", EaseHelper::EaseOutBounce(0.90909094f), 1.0f},
        {"EaseInOutBounce(10, 20, 0.5)", EaseHelper::EaseInOutBounce(10.0f, 20.0f, 0.5f), 15.0f},
        {"EaseInSine(10, 20, 0.5)", EaseHelper::EaseInSine(10.0f, 20.0f, 0.5f), 12.928932f},
    };
    // Neighbouring floats between 16 and 32 lie about 1.9e-6 apart, so for results such as 22.5
    // this tolerance leaves room for one step at most.
    for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 2e-6f) << c.what;
}

TEST(EaseHelper, EndValuesAreExact) {
    // The exponential curves stop short of their ends by exact powers of two.
    EXPECT_EQ(EaseHelper::EaseInExpo(0.0f), 0.0009765625f);
    // 2^-10 short of 1. The in-out form halves the gap to 2^-11 at both ends. Floats hold these
    // values exactly, so equality can be tested.
    EXPECT_EQ(EaseHelper::EaseOutExpo(1.0f), 0.9990234375f);
    EXPECT_EQ(EaseHelper::EaseInOutExpo(0.0f), 0.00048828125f);
    EXPECT_EQ(EaseHelper::EaseInOutExpo(1.0f), 0.99951171875f);
    // The elastic and bounce curves are pinned.
    EXPECT_EQ(EaseHelper::EaseInElastic(0.0f), 0.0f);
    EXPECT_EQ(EaseHelper::EaseInElastic(1.0f), 1.0f);
    EXPECT_EQ(EaseHelper::EaseOutElastic(0.0f), 0.0f);
    EXPECT_EQ(EaseHelper::EaseOutElastic(1.0f), 1.0f);
    EXPECT_EQ(EaseHelper::EaseInOutElastic(0.0f), 0.0f);
    EXPECT_EQ(EaseHelper::EaseInOutElastic(1.0f), 1.0f);
    // The pinning must hold in the ranged form as well, giving the start and the end themselves.
    EXPECT_EQ(EaseHelper::EaseInOutElastic(3.0f, 7.0f, 0.0f), 3.0f);
    EXPECT_EQ(EaseHelper::EaseInOutElastic(3.0f, 7.0f, 1.0f), 7.0f);
    EXPECT_EQ(EaseHelper::EaseOutBounce(0.0f), 0.0f);
    EXPECT_EQ(EaseHelper::EaseOutBounce(1.0f), 1.0f);
    EXPECT_EQ(EaseHelper::EaseInBounce(0.0f), 0.0f);
}

TEST(EaseHelper, PunchStartsAndEndsAtRest) {
    // Each row is amplitude, progress and result. The values follow amplitude * 2^(-10 * v) *
    // sin(2 * pi * v / 0.3): at 0.1 that is 0.5 * sin(120 degrees) = 0.433013, at 0.15 the sine
    // crosses zero, and at 0.2 it is 0.25 * sin(240 degrees) = -0.2165.
    const std::pair<std::pair<float, float>, float> cases[] = {
        {{1.0f, 0.0f}, 0.0f},      {{1.0f, 1.0f}, 0.0f},  {{1.0f, 0.1f}, 0.433013f},
        {{2.0f, 0.1f}, 0.866025f}, {{1.0f, 0.15f}, 0.0f}, {{1.0f, 0.2f}, -0.2165064f},
    };
    for (auto [args, want] : cases)
        EXPECT_NEAR(EaseHelper::Punch(args.first, args.second), want, 2e-6f)
            << "Punch(" << args.first << ", " << args.second << ")";
    // Exact zero shows that the end is pinned: the decaying sine alone would still give about
    // 0.004 for an amplitude of 5.
    EXPECT_EQ(EaseHelper::Punch(5.0f, 1.0f), 0.0f);
}

TEST(EaseHelper, SlerpTakesTheShortWayRoundWithoutWrapping) {
    struct Case {
        float start, end, value, want;
    };
    // From 350 to 10 the plain difference is -340, so the short way is +20 and halfway is 360.
    // Callers have to expect angles outside one turn, such as 370 or -10.
    const Case cases[] = {
        {350, 10, 0.5f, 360},                      // upward through 360
        {350, 10, 1.0f, 370},                      // not brought back into [0, 360)
        {10, 350, 0.5f, 0},                        // downward through 0
        {10, 350, 1.0f, -10}, {0, 180, 0.5f, 90},  // exactly half a turn takes the plain way
        {180, 0, 0.5f, 90},   {20, 80, 0.25f, 35},
    };
    // Floats near 360 are about 3e-5 apart, so this tolerance is wider than the one for curves
    // between 0 and 1.
    for (const Case& c : cases)
        EXPECT_NEAR(EaseHelper::Slerp(c.start, c.end, c.value), c.want, 1e-4f)
            << "Slerp(" << c.start << ", " << c.end << ", " << c.value << ")";
}

// EaseInCirc takes the root of 1 - v^2, which is negative beyond -1 and 1. EaseOutCirc uses v - 1
// instead, so its domain runs from 0 to 2. NaN is unequal even to itself, hence isnan.
TEST(EaseHelper, CircularCurvesLeaveTheRealsOutsideTheirDomain) {
    EXPECT_TRUE(std::isnan(EaseHelper::EaseInCirc(1.5f)));
    EXPECT_TRUE(std::isnan(EaseHelper::EaseInCirc(-1.5f)));
    EXPECT_TRUE(std::isnan(EaseHelper::EaseOutCirc(2.5f)));
    EXPECT_TRUE(std::isnan(EaseHelper::EaseOutCirc(-0.5f)));
    // The far edge of the domain: 1 - (2 - 1)^2 = 0, so the root is still real and the curve is
    // back at 0.
    EXPECT_EQ(EaseHelper::EaseOutCirc(2.0f), 0.0f);
}

TEST(EaseHelper, VectorFormsEaseEachComponentWithTheFloatFormula) {
    const Vector3 s{1, 2, 3};
    const Vector3 e{-4, 5, 9};
    // Both ends and one point between. The components fall, rise by 3 and rise by 6, so a mix-up
    // between them would show.
    for (float v : {0.0f, 0.3f, 1.0f}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(EaseHelper::EaseInSine(s, e, v),
                  Vector3(EaseHelper::EaseInSine(1, -4, v), EaseHelper::EaseInSine(2, 5, v),
                          EaseHelper::EaseInSine(3, 9, v)));
        EXPECT_EQ(EaseHelper::EaseOutSine(s, e, v),
                  Vector3(EaseHelper::EaseOutSine(1, -4, v), EaseHelper::EaseOutSine(2, 5, v),
                          EaseHelper::EaseOutSine(3, 9, v)));
        EXPECT_EQ(EaseHelper::EaseOutCirc(s, e, v),
                  Vector3(EaseHelper::EaseOutCirc(1, -4, v), EaseHelper::EaseOutCirc(2, 5, v),
                          EaseHelper::EaseOutCirc(3, 9, v)));
    }
    // The loop above compares the library with itself, so this checks against numbers worked out
    // apart from it. At one half the sine is 0.70710678; x covers -5 from 1, and z covers 6 from
    // 3.
    const Vector3 half = EaseHelper::EaseOutSine(s, e, 0.5f);
    EXPECT_NEAR(half.x, 1.0f - 5.0f * 0.70710678f, 2e-6f);
    EXPECT_NEAR(half.z, 3.0f + 6.0f * 0.70710678f, 2e-6f);
}

}  // namespace
