// MonotonicCounter: the counter as a PerformanceCounter, the same on every platform. Its count is
// nowNs(), which each platform reads in its own file; neither operation can fail, so both always
// succeed.
#include "platform/clock/MonotonicCounter.h"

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

}
