// MonotonicCounter's time on Linux: CLOCK_MONOTONIC through the vDSO; a read costs a few tens of
// nanoseconds and cannot fail.
#include "platform/clock/MonotonicCounter.h"

#include <time.h>

namespace clocks {

int64_t MonotonicCounter::nowNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * kFrequency + now.tv_nsec;
}

}
