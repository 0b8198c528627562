// The verdicts that take blanks and missing planes out of the benchmarks' "outside" figures: only
// what a witness recorded may take one out, and only the blanks and gaps that recording touches.
#include "support/StallVerdicts.h"
#include "support/WaitLateness.h"

#include <gtest/gtest.h>

#include <vector>

using namespace benchsupport;

namespace {

constexpr int64_t kMs = 1'000'000;

TEST(ServerStallBlanks, OnlyBlanksAnsweredLaterThanAskedInsideTheRange)
{
    std::vector<WitnessAnswer> const answers {
        { 100, 100, 0 }, // on time
        { 101, 103, 0 }, // the server was held up past 101 and 102
        { 102, 103, 0 },
        { 103, 103, 0 },
        { 104, 103, 0 }, // an early answer is no stall
        { 200, 201, 0 }, // outside [100, 150)
        { 99, 100, 0 },
    };
    EXPECT_EQ(serverStallBlanks(answers, 100, 150), (std::set<uint64_t> { 101, 102 }));
    // The witness's window counts 5 behind the blanks looked at.
    EXPECT_EQ(serverStallBlanks(answers, 100, 150, 5), (std::set<uint64_t> { 104, 106, 107 }));
}

TEST(WitnessAskedBlank, ComesFromTheSerialInAnyOrderAndAcrossItsWrap)
{
    // Blanks 1000..1015 outstanding, answered out of order.
    EXPECT_EQ(witnessAskedBlank(1016, 1001), 1001u);
    EXPECT_EQ(witnessAskedBlank(1016, 1000), 1000u);
    EXPECT_EQ(witnessAskedBlank(1016, 1015), 1015u);
    // The serial's 32 bits wrap between the asked blank and the next.
    uint64_t const wrap = uint64_t(1) << 32;
    EXPECT_EQ(witnessAskedBlank(3 * wrap + 5, 0xFFFFFFFEu), 3 * wrap - 2);
    EXPECT_EQ(witnessAskedBlank(3 * wrap + 5, 2), 3 * wrap + 2);
}

TEST(ServerStallIntervals, RunFromTheAskedBlankToTheAnswer)
{
    std::vector<WitnessAnswer> const answers { { 10, 10, 50'000 }, { 11, 13, 60'000 } };
    auto const spans = serverStallIntervals(answers, 4 * kMs);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].beginNs, 60 * kMs - 10 * kMs); // two and a half periods before the answer
    EXPECT_EQ(spans[0].endNs, 60 * kMs);
}

struct PauseCase {
    char const* name;
    Interval pause;
    std::set<uint64_t> blanks;
};

class PauseBlanks : public testing::TestWithParam<PauseCase> { };

// Blanks 1000..1009 at 10, 20, ... 100 ms (period 10 ms); a blank is a pause blank when the pause
// shares time with the two periods before it.
TEST_P(PauseBlanks, AreTheBlanksWithThePauseInTheirTwoPeriods)
{
    EXPECT_EQ(pauseBlanks({ GetParam().pause }, 1000, 1010, 10 * kMs, 10.0 * kMs), GetParam().blanks);
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseBlanks,
    testing::Values(PauseCase { "InsideOnePeriod", { 33 * kMs, 39 * kMs }, { 1003, 1004 } },
        PauseCase { "EndingOnABlank", { 34 * kMs, 40 * kMs }, { 1003, 1004 } },
        PauseCase { "AcrossABlank", { 38 * kMs, 44 * kMs }, { 1003, 1004, 1005 } },
        PauseCase { "LongPause", { 21 * kMs, 55 * kMs }, { 1002, 1003, 1004, 1005, 1006 } },
        PauseCase { "BeforeTheFirstBlank", { 0, 6 * kMs }, { 1000, 1001 } },
        PauseCase { "AfterTheLastBlank", { 101 * kMs, 107 * kMs }, {} },
        PauseCase { "JustBeforeTheLastBlank", { 93 * kMs, 99 * kMs }, { 1009 } }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(MissingPlanes, CountsOnlyGapsThatOverlapAnInterval)
{
    // A 60 Hz clock (16.67 ms): one plane missing at 50 ms, three at 150 ms, none in ordinary jitter.
    double const period = 1e9 / 60;
    std::vector<int64_t> const puts { 0, 17 * kMs, 33 * kMs, 67 * kMs, 83 * kMs, 150 * kMs, 167 * kMs };
    std::vector<Interval> const pauseAtTheLongGap { { 100 * kMs, 120 * kMs } };
    MissingPlanes const missing = missingPlanes(puts, period, pauseAtTheLongGap);
    EXPECT_EQ(missing.total, 4u);
    EXPECT_EQ(missing.inIntervals, 3u);
    EXPECT_EQ(missingPlanes(puts, period, {}).inIntervals, 0u);
    // A pause next to a gap, not in it, does not excuse it.
    EXPECT_EQ(missingPlanes(puts, period, { { 10 * kMs, 16 * kMs } }).inIntervals, 0u);
}

TEST(WaitLateness, AStaleBlankFromAnEarlierTickIsNoSample)
{
    EXPECT_EQ(waitLatenessUs(5'000, 5'120'000, 5'010'000), 120);
    EXPECT_EQ(waitLatenessUs(5'000, 5'120'000, 6'000'000), std::nullopt) << "the wait of this tick failed";
    EXPECT_EQ(waitLatenessUs(0, 5'120'000, 5'000'000), std::nullopt) << "no blank yet";
}

}
