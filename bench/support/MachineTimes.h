// MachineTimes: the machine's processor time so far, from the "cpu" line of /proc/stat: all of it,
// the idle part and the part the hypervisor stole (time this virtual machine wanted a processor and
// did not get one). The benchmarks print the steal of their run beside the witnesses' figures.
#pragma once

#include <string>

namespace benchsupport {

struct MachineTimes {
    long long totalTicks { 0 };
    long long idleTicks { 0 }; // idle and waiting for input or output
    long long stealTicks { 0 };

    // Read now; all 0 when there is no such line.
    static MachineTimes read(std::string const& path = "/proc/stat");
    // Clock ticks in milliseconds.
    static double ticksToMs(long long ticks);
};

}
