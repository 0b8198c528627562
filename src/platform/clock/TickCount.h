// TickCount: the coarse millisecond clock of the platform, for timeouts and for code that only
// needs to know roughly how long something took.
#pragma once

#include <cstdint>

namespace clocks {

// Milliseconds of CLOCK_MONOTONIC, truncated to 32 bits: it wraps after about 49.7 days, so
// callers compare two readings by unsigned subtraction.
uint32_t TickCountMs();

}
