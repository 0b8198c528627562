// TimerSchedule: the rule every periodic timer service keeps, apart from how it sleeps. Deadlines
// are absolute, start + n x period, so a late tick never shifts the ones after it; a deadline that
// is reached more than a period late is not delivered in a burst with those behind it: the latest
// deadline that has passed is delivered instead and the ones between are counted as skipped.
#pragma once

#include <cstdint>

namespace clocks {

// Deadline n (n = 1, 2, ...) of a timer started at `startNs`, rounded to the nearest nanosecond.
int64_t DeadlineOf(int64_t startNs, long double periodNs, uint64_t n);

// What to deliver when deadline `n` is served at `nowNs`: `n` itself while `nowNs` is within a
// period of it, else the latest deadline at or before `nowNs`. The difference is what is skipped.
uint64_t DeadlineToDeliver(int64_t startNs, long double periodNs, uint64_t n, int64_t nowNs);

}
