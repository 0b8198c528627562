// PerformanceCounter: the high-resolution counter the clock measures with. It answers its rate in
// ticks per second and its current count; either can fail, and the clock treats a failed rate as
// "no high-resolution counter here" and refuses to start.
#pragma once

#include <cstdint>

namespace clocks {

class PerformanceCounter {
public:
    virtual ~PerformanceCounter() = default;

    // Ticks per second. Returns false when the machine has no such counter.
    virtual bool frequency(int64_t& ticksPerSecond) = 0;
    // The current count. Returns false when it cannot be read.
    virtual bool counter(int64_t& count) = 0;
};

}
