// The monotonic counter and the millisecond tick count measure the same time.
#include "platform/clock/MonotonicCounter.h"
#include "platform/clock/TickCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(CNbcTimerPlatformClock, CounterCountsNanosecondsAndTickCountFollowsIt)
{
    auto& counter = clocks::MonotonicCounter::instance();
    int64_t frequency = 0;
    ASSERT_TRUE(counter.frequency(frequency));
    EXPECT_EQ(frequency, 1'000'000'000);

    // The tick-count readings lie inside the counter readings, so their difference can only be
    // smaller, by less than a tick of truncation at each end. Linux's tick is a millisecond;
    // Windows' GetTickCount moves in steps of the system timer, up to 16 ms.
#ifdef _WIN32
    constexpr uint32_t kTickMs = 16;
#else
    constexpr uint32_t kTickMs = 1;
#endif
    int64_t outerStart = 0, outerEnd = 0;
    ASSERT_TRUE(counter.counter(outerStart));
    uint32_t const tickStart = clocks::TickCountMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    uint32_t const tickEnd = clocks::TickCountMs();
    ASSERT_TRUE(counter.counter(outerEnd));

    int64_t const outerMs = (outerEnd - outerStart) / 1'000'000;
    uint32_t const tickMs = tickEnd - tickStart;
    EXPECT_GE(tickMs, 31u - kTickMs);
    EXPECT_LE(int64_t(tickMs), outerMs + kTickMs);
}
