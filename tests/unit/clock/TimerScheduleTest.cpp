// The schedule rule both timer services keep, on made-up times: which deadline a tick woken at a
// given moment delivers, so a late wake-up skips rather than bursts and never runs ahead.
#include "platform/clock/TimerSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

struct ScheduleRow {
    char const* name;
    int64_t startNs;
    long double periodNs;
    uint64_t n; // the deadline in line
    int64_t nowNs; // when the thread serves it
    uint64_t delivered;
};

void PrintTo(ScheduleRow const& row, std::ostream* out) { *out << row.name; }

class TimerScheduleRule : public testing::TestWithParam<ScheduleRow> { };

TEST_P(TimerScheduleRule, DeliversTheDeadlineInLineOrTheLatestPassed)
{
    ScheduleRow const& row = GetParam();
    uint64_t const delivered = clocks::DeadlineToDeliver(row.startNs, row.periodNs, row.n, row.nowNs);
    EXPECT_EQ(delivered, row.delivered);
    // Never a deadline still to come.
    EXPECT_LE(clocks::DeadlineOf(row.startNs, row.periodNs, delivered),
        std::max(row.nowNs, clocks::DeadlineOf(row.startNs, row.periodNs, row.n)));
}

// 10 ms periods from 1 s; deadline 5 falls at 1.05 s.
INSTANTIATE_TEST_SUITE_P(clock, TimerScheduleRule,
    testing::Values(ScheduleRow { "OnTime", 1'000'000'000, 10e6L, 5, 1'050'000'000, 5 },
        ScheduleRow { "LateWithinAPeriod", 1'000'000'000, 10e6L, 5, 1'059'999'999, 5 },
        ScheduleRow { "LateByExactlyAPeriod", 1'000'000'000, 10e6L, 5, 1'060'000'000, 5 },
        ScheduleRow { "LateByMoreThanAPeriod", 1'000'000'000, 10e6L, 5, 1'060'000'001, 6 },
        ScheduleRow { "StalledForSevenPeriods", 1'000'000'000, 10e6L, 5, 1'123'000'000, 12 },
        ScheduleRow { "WokenEarly", 1'000'000'000, 10e6L, 5, 1'049'000'000, 5 },
        ScheduleRow { "FractionalPeriod", 0, 16'666'666.667L, 3, 100'000'000, 5 }),
    [](testing::TestParamInfo<ScheduleRow> const& info) { return std::string(info.param.name); });

TEST(TimerSchedule, DeadlinesStayOnTheScheduleWithoutDrift)
{
    // A 60 Hz period is no whole number of nanoseconds; deadline n is rounded once, not summed.
    long double const period = 1e9L / 60;
    EXPECT_EQ(clocks::DeadlineOf(0, period, 1), 16'666'667);
    EXPECT_EQ(clocks::DeadlineOf(0, period, 60), 1'000'000'000);
    EXPECT_EQ(clocks::DeadlineOf(0, period, 3'600 * 60), 3'600'000'000'000);
}

}
