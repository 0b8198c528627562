// MachineTimes: see MachineTimes.h.
#include "support/MachineTimes.h"

#include <fstream>
#include <unistd.h>

namespace benchsupport {

MachineTimes MachineTimes::read(std::string const& path)
{
    std::ifstream in(path);
    std::string label;
    // user nice system idle iowait irq softirq steal
    long long values[8] = {};
    in >> label;
    // A missing file or a first word other than cpu leaves every count at 0.
    if (label != "cpu")
        return {};
    for (long long& value : values)
        in >> value;
    // Fewer than eight readable numbers fail the stream, and every count then stays 0 too.
    if (!in)
        return {};
    MachineTimes times;
    for (long long value : values)
        times.totalTicks += value;
    // Idle takes in iowait, while the total sums all eight fields, steal among them.
    times.idleTicks = values[3] + values[4];
    times.stealTicks = values[7];
    return times;
}

double MachineTimes::ticksToMs(long long ticks)
{
    long const perSecond = sysconf(_SC_CLK_TCK);
    // At 100 ticks per second, 250 ticks is 2500 ms; an unknown rate gives 0.
    return perSecond > 0 ? double(ticks) * 1000.0 / double(perSecond) : 0.0;
}

}
