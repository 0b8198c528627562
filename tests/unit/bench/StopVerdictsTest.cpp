// What korale_pausebench decides about its stops: where they fall in the run, which blanks lie in a
// stop's reach, and that a blank without a plane is put down to exactly one cause, a stop first.
#include "support/StopVerdicts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace benchsupport;

namespace {

constexpr int64_t kMs = 1'000'000;

TEST(PlanStops, EveryStopInItsOwnSlotWithRoomToRecoverAndTheSameForTheSameSeed)
{
    int64_t const run = 8000 * kMs, stop = 10 * kMs, edge = 500 * kMs, recover = 100 * kMs;
    auto const starts = planStops(run, 20, stop, edge, recover, 7);
    ASSERT_TRUE(starts);
    ASSERT_EQ(starts->size(), 20u);
    int64_t const slot = (run - 2 * edge) / 20;
    bool jittered = false;
    for (std::size_t i = 0; i < starts->size(); ++i) {
        int64_t const slotBegin = edge + int64_t(i) * slot;
        EXPECT_GE((*starts)[i], slotBegin) << i;
        EXPECT_LE((*starts)[i] + stop + recover, slotBegin + slot) << i;
        jittered |= (*starts)[i] != slotBegin;
    }
    EXPECT_TRUE(jittered);
    EXPECT_EQ(planStops(run, 20, stop, edge, recover, 7), starts);
    EXPECT_NE(planStops(run, 20, stop, edge, recover, 8), starts);
}

TEST(PlanStops, RefusesSlotsTooShortForAStopAndItsRecovery)
{
    // 1 s of slots for 10 stops: 100 ms each.
    EXPECT_TRUE(planStops(2000 * kMs, 10, 50 * kMs, 500 * kMs, 50 * kMs, 1));
    EXPECT_FALSE(planStops(2000 * kMs, 10, 50 * kMs, 500 * kMs, 51 * kMs, 1));
    EXPECT_FALSE(planStops(1000 * kMs, 1, 10 * kMs, 500 * kMs, 0, 1));
    EXPECT_EQ(planStops(2000 * kMs, 0, 10 * kMs, 500 * kMs, 0, 1), std::vector<int64_t> {});
}

TEST(StopReachBlanks, FromTheStopsBeginToReachPeriodsAfterItsEndOnTheServersBlankTimes)
{
    // Blanks every 10 ms, blank 100 at 1 s; planes reached 100, 101 and 104 (none at 102 and 103,
    // whose times are counted on from 101), and 107 came 2 ms later than the period says (a
    // whole-millisecond timer), which moves 107 onwards.
    double const period = 10.0 * kMs;
    std::vector<PlaneAt> const planes { { 100, 1'000'000 }, { 101, 1'010'000 }, { 104, 1'040'000 }, { 107, 1'072'000 } };
    struct Case {
        char const* what;
        Interval stop;
        std::set<uint64_t> reach;
    };
    Case const cases[] = {
        { "a blank exactly at the begin and 3 periods after the end count", { 1020 * kMs, 1030 * kMs }, { 102, 103, 104, 105, 106 } },
        { "a blank a moment before the begin or past the reach does not", { 1021 * kMs, 1029 * kMs }, { 103, 104, 105 } },
        { "blanks after a late completion move with it", { 1071 * kMs, 1071 * kMs + kMs / 2 }, { 107, 108, 109 } },
        { "before the first plane the first one anchors", { 980 * kMs, 985 * kMs }, { 100, 101 } },
    };
    for (Case const& c : cases)
        EXPECT_EQ(stopReachBlanks({ c.stop }, planes, 100, 110, period, 3), c.reach) << c.what;
    EXPECT_EQ(stopReachBlanks({ cases[0].stop, cases[2].stop }, planes, 100, 110, period, 3),
        (std::set<uint64_t> { 102, 103, 104, 105, 106, 107, 108, 109 }));
    EXPECT_TRUE(stopReachBlanks({ cases[0].stop }, {}, 100, 110, period, 3).empty());
}

TEST(SplitBlanks, EveryBlankWithoutAPlaneHasOneCauseAStopFirst)
{
    // Blanks 10..21: planes at most, none at 12 (stop and server stall), 13 (stop alone), 15
    // (server stall and pause), 16 (pause), 18 (nothing known); two at 14 (in a stop) and 20.
    std::map<uint64_t, int> const planesAt { { 10, 1 }, { 11, 1 }, { 14, 2 }, { 17, 1 }, { 19, 1 }, { 20, 3 }, { 21, 1 } };
    std::set<uint64_t> const stops { 12, 13, 14 };
    std::set<uint64_t> const serverStalls { 11, 12, 15 };
    std::set<uint64_t> const pauses { 15, 16 };
    BlankSplit const split = splitBlanks(planesAt, 10, 22, stops, serverStalls, pauses);
    EXPECT_EQ(split.blanks, 12u);
    EXPECT_EQ(split.one, 5u);
    EXPECT_EQ(split.none, 5u);
    EXPECT_EQ(split.more, 2u);
    EXPECT_EQ(split.noneInStops, 2u);
    EXPECT_EQ(split.noneInStopsOutsideWitnesses, 1u);
    EXPECT_EQ(split.noneAtServerStalls, 1u);
    EXPECT_EQ(split.noneAtPauses, 1u);
    EXPECT_EQ(split.noneElsewhere, 1u);
    EXPECT_EQ(split.moreInStops, 1u);
}

}
