// The engine's draws are our own arithmetic on the 64-bit generator (std::mt19937_64, which the
// standard fixes bit for bit): the same seed gives the same numbers with every standard library, so
// the values below hold on every build. They were checked against a separate implementation of the
// generator.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/core/Random.h"

using Pelk::Random;

TEST(Random, DrawsAreTheSameOnEveryLibrary) {
    Random r(42);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(r.Range(0, 10));
    EXPECT_EQ(ints, (std::vector<int>{6, 4, 0, 2, 1, 8}));
    for (float want : {0.149140611f, -0.254224598f, -0.452251792f}) EXPECT_EQ(r.Range(-1.0f, 1.0f), want);
    EXPECT_EQ(r.Range(INT_MIN, INT_MAX), 626018369);
}

TEST(Random, WholeNumbersCoverTheirRangeAndNoMore) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    // The widest range, and an empty one.
    for (int i = 0; i < 1000; ++i) ASSERT_LT(r.Range(INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, -2), 5);
}

TEST(Random, FloatsStayInsideTheirRange) {
    Random r(3);
    for (int i = 0; i < 5000; ++i) {
        float v = r.Range(2.0f, 2.5f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 2.5f);
        float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(r.Range(1.0f, 1.0f), 1.0f);
}

TEST(Random, ReseedingStartsTheSequenceAgain) {
    Random a(11), b(99);
    for (int i = 0; i < 5; ++i) b.Range(0, 100);
    b.Seed(11);
    EXPECT_TRUE(a == b);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}
