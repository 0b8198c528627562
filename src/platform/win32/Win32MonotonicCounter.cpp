// MonotonicCounter's time on Windows: QueryPerformanceCounter, scaled to nanoseconds by the
// frequency QueryPerformanceFrequency reports once for the life of the system. Neither call can
// fail on Windows XP and later. The count is split into whole seconds
// and the rest before scaling, so no product overflows however long the machine has run.
#include "platform/clock/MonotonicCounter.h"

#include <windows.h>

namespace clocks {

namespace {

int64_t QpcFrequency()
{
    static int64_t const frequency = [] {
        LARGE_INTEGER value {};
        QueryPerformanceFrequency(&value);
        return value.QuadPart > 0 ? int64_t(value.QuadPart) : int64_t(1);
    }();
    return frequency;
}

}

int64_t MonotonicCounter::nowNs()
{
    LARGE_INTEGER now {};
    QueryPerformanceCounter(&now);
    int64_t const frequency = QpcFrequency();
    int64_t const seconds = now.QuadPart / frequency;
    int64_t const rest = now.QuadPart % frequency;
    return seconds * kFrequency + rest * kFrequency / frequency;
}

}
