// TickCount: derived from the same monotonic clock as the performance counter.
#include "platform/clock/TickCount.h"

#include "platform/clock/MonotonicCounter.h"

namespace clocks {

uint32_t TickCountMs() { return uint32_t(uint64_t(MonotonicCounter::nowNs() / 1'000'000)); }

}
