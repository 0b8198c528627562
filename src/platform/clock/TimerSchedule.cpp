// TimerSchedule: see TimerSchedule.h.
#include "platform/clock/TimerSchedule.h"

#include <cmath>

namespace clocks {

// Multiplying the period by n and rounding each time keeps a fractional period from drifting:
// start 0, period 2.5 ns, n 3 gives 8.
int64_t DeadlineOf(int64_t startNs, long double periodNs, uint64_t n) { return startNs + int64_t(std::llround(periodNs * (long double)n)); }

uint64_t DeadlineToDeliver(int64_t startNs, long double periodNs, uint64_t n, int64_t nowNs)
{
    // A tick at most one period late still delivers n.
    if ((long double)(nowNs - DeadlineOf(startNs, periodNs, n)) <= periodNs)
        return n;
    // Otherwise take the latest passed deadline: start 0, period 10, now 57 gives 5.
    auto const latest = uint64_t(std::floor((long double)(nowNs - startNs) / periodNs));
    // The result never falls below n.
    return latest > n ? latest : n;
}

}
