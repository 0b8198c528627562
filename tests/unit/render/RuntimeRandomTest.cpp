// The shared generator: its sequence from the never-seeded start, and replay from a set state.
#include "render/RuntimeRandom.h"

#include <gtest/gtest.h>

TEST(RuntimeRandomSequence, StartsAtZeroAndFollowsTheRecurrence)
{
    RuntimeRandom generator;
    EXPECT_EQ(generator.state(), 0u);

    // Worked out by hand: states 1, 22695478, 515084698953007 and 13303939481748276412.
    EXPECT_EQ(generator.next(), 0);
    EXPECT_EQ(generator.next(), 0);
    EXPECT_EQ(generator.next(), 119927);
    EXPECT_EQ(generator.next(), 950081144);

    unsigned __int128 state = 13303939481748276412u;
    for (int i = 0; i < 1000; ++i) {
        state = (state * 22695477u + 1u) & ~uint64_t(0);
        int32_t const expected = int32_t(uint64_t(state >> 32) & 0x7FFFFFFF);
        ASSERT_EQ(generator.next(), expected) << "draw " << i + 5;
    }
    EXPECT_EQ(generator.state(), uint64_t(state));
}

TEST(RuntimeRandomSequence, SetStateReplaysAndResultsStayIn31Bits)
{
    RuntimeRandom a, b;
    a.setState(0xFFFFFFFFFFFFFFFFu);
    b.setState(0xFFFFFFFFFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) {
        int32_t const value = a.next();
        ASSERT_GE(value, 0);
        ASSERT_EQ(value, b.next());
    }
}

TEST(RuntimeRandomSequence, OneInstanceForTheProcess) { EXPECT_EQ(&RuntimeRandom::instance(), &RuntimeRandom::instance()); }
