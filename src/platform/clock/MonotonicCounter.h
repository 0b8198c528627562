// MonotonicCounter: the performance counter of this platform in nanoseconds: CLOCK_MONOTONIC on
// Linux, QueryPerformanceCounter scaled by its frequency on Windows.
//
// Its rate is therefore always 1,000,000,000 and its count is the same time base the timer
// threads schedule on, so a tick's deadline and a count read in the tick compare directly.
#pragma once

#include "platform/clock/PerformanceCounter.h"

namespace clocks {

class MonotonicCounter final : public PerformanceCounter {
public:
    static constexpr int64_t kFrequency = 1'000'000'000;

    // The process-wide counter the clock uses unless it is given another.
    static MonotonicCounter& instance();

    bool frequency(int64_t& ticksPerSecond) override;
    bool counter(int64_t& count) override;

    // The platform's monotonic time in nanoseconds, for code that needs no interface in between.
    static int64_t nowNs();
};

}
