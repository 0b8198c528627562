// Gathering blanks for the rate fit: the period of steady blanks, and a bounded give-up when the device's waits keep failing.
#include "support/BlankRateFit.h"

#include <gtest/gtest.h>

using namespace benchsupport;

namespace {

// A device with a blank every `periodUs`: each wait takes until the next blank, on a clock of its own.
struct FakeBlanks {
    double periodUs { 1e6 / 144 };
    int64_t nowNs { 0 };
    uint64_t msc { 0 };
    int calls { 0 };
    int failFirst { 0 }; // this many waits fail (each running out after 100 ms)

    std::optional<timing::BlankStamp> wait()
    {
        ++calls;
        if (calls <= failFirst) {
            nowNs += 100'000'000;
            return std::nullopt;
        }
        ++msc;
        nowNs += int64_t(periodUs * 1000);
        return timing::BlankStamp { msc, uint64_t(double(msc) * periodUs) };
    }
    BlankRateFit fit()
    {
        return BlankRateFit { [this] { return wait(); }, [this] { return nowNs; } };
    }
};

TEST(BlankRateFit, FindsThePeriodOfSteadyBlanks)
{
    FakeBlanks blanks;
    auto const period = blanks.fit().periodUs();
    ASSERT_TRUE(period);
    EXPECT_NEAR(*period, 1e6 / 144, 0.01);
}

TEST(BlankRateFit, GivesUpWithinItsBudgetWhenEveryWaitFails)
{
    FakeBlanks blanks;
    blanks.failFirst = 1'000'000;
    EXPECT_EQ(blanks.fit().periodUs(), std::nullopt);
    EXPECT_LE(blanks.calls, 51) << "5 s of 100 ms waits";
}

}
