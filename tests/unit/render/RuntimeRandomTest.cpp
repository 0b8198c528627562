// The shared generator: its sequence from the never-seeded start, and replay from a set state.
#include "render/RuntimeRandom.h"

#include <gtest/gtest.h>

TEST(RuntimeRandomSequence, StartsAtZeroAndFollowsTheRecurrence)
{
    RuntimeRandom generator;
    EXPECT_EQ(generator.state(), 0u);

    // States and draws worked out apart from this code, in exact integers modulo 2^64. From the fourth draw on
    // the state's top bit is set and must be cleared from the result; the seventh is the first
    // to wrap back below 2^63.
    struct Step {
        uint64_t state;
        int32_t draw;
    };
    Step const steps[] = {
        { 1u, 0 },
        { 22695478u, 0 },
        { 515084698953007u, 119927 },
        { 13303939481748276412u, 950081144 },
        { 12486624266428793581u, 759785117 },
        { 17126582494037578002u, 1840109577 },
        { 3018880099191456955u, 702887796 },
        { 8571641339596993720u, 1995740770 },
    };
    int draw = 0;
    for (Step const& step : steps) {
        ++draw;
        ASSERT_EQ(generator.next(), step.draw) << "draw " << draw;
        ASSERT_EQ(generator.state(), step.state) << "draw " << draw;
    }
    // Further along the same sequence.
    for (; draw < 100; ++draw)
        generator.next();
    EXPECT_EQ(generator.state(), 7423701493121987932u);
    for (; draw < 999; ++draw)
        generator.next();
    EXPECT_EQ(generator.next(), 229843512);
    EXPECT_EQ(generator.state(), 10210542406825323480u);
}

// From the largest state: the product wraps, and the upper half's top bit is cleared.
TEST(RuntimeRandomSequence, WrapsModulo2To64)
{
    RuntimeRandom generator;
    generator.setState(0xFFFFFFFFFFFFFFFFu);
    EXPECT_EQ(generator.next(), 2147483647);
    EXPECT_EQ(generator.state(), 0xFFFFFFFFFEA5B1CCu);
    EXPECT_EQ(generator.next(), 2147363720);
    EXPECT_EQ(generator.state(), 0xFFFE2B888231F73Du);
    EXPECT_EQ(generator.next(), 1197642358);
    EXPECT_EQ(generator.state(), 0x47629276561EC5A2u);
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
