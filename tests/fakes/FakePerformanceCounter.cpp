// FakePerformanceCounter: answers from the values the test set.
#include "fakes/FakePerformanceCounter.h"

namespace clocks {

FakePerformanceCounter::FakePerformanceCounter(int64_t ticksPerSecond, Availability availability)
    : m_frequency { ticksPerSecond }
    , m_availability { availability }
{
}

// When the counter is Missing it returns false and leaves ticksPerSecond unchanged.
bool FakePerformanceCounter::frequency(int64_t& ticksPerSecond)
{
    if (m_availability == Availability::Missing)
        return false;
    ticksPerSecond = m_frequency;
    return true;
}

bool FakePerformanceCounter::counter(int64_t& count)
{
    // The read is counted before the availability check, so failed reads count too.
    ++m_reads;
    if (m_availability == Availability::Missing)
        return false;
    // fetch_add returns the value from before the step, so with count 0 and step 1 the reads give
    // 0, 1, 2 and so on.
    count = m_count.fetch_add(m_step);
    return true;
}

}
