// MonotonicCounter: CLOCK_MONOTONIC through the vDSO; a read costs a few tens of nanoseconds and
// cannot fail on Linux, so both operations always succeed.
#include "platform/clock/MonotonicCounter.h"

#include <time.h>

namespace clocks {

MonotonicCounter& MonotonicCounter::instance()
{
    static MonotonicCounter counter;
    return counter;
}

bool MonotonicCounter::frequency(int64_t& ticksPerSecond)
{
    ticksPerSecond = kFrequency;
    return true;
}

bool MonotonicCounter::counter(int64_t& count)
{
    count = nowNs();
    return true;
}

int64_t MonotonicCounter::nowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * kFrequency + now.tv_nsec;
}

}
