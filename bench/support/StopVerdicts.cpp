// StopVerdicts: see StopVerdicts.h.
#include "support/StopVerdicts.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace benchsupport {

std::optional<std::vector<int64_t>> planStops(int64_t runNs, int count, int64_t stopNs, int64_t edgeNs, int64_t recoverNs, uint64_t seed)
{
    // With runNs ≤ 2 × edgeNs there is no time left for slots.
    if (count < 0 || stopNs <= 0 || runNs <= 2 * edgeNs)
        return std::nullopt;
    std::vector<int64_t> starts;
    // No stops is an empty schedule, not a failure.
    if (count == 0)
        return starts;
    // The remainder of the division falls after the last slot.
    int64_t const slotNs = (runNs - 2 * edgeNs) / count;
    // For example, 10 s with 1 s edges and 4 stops gives 2 s slots. A 0.5 s stop with 1 s to
    // recover leaves 0.5 s in which each stop may start.
    int64_t const freeNs = slotNs - stopNs - recoverNs;
    if (freeNs < 0)
        return std::nullopt;
    // A fixed seed makes the generator's sequence repeat, and so the schedule.
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int64_t> jitter(0, freeNs);
    for (int i = 0; i < count; ++i)
        starts.push_back(edgeNs + int64_t(i) * slotNs + jitter(random));
    return starts;
}

std::set<uint64_t> stopReachBlanks(std::vector<Interval> const& stops, std::vector<PlaneAt> const& planes, uint64_t firstMsc,
    uint64_t endMsc, double periodNs, double reachPeriods)
{
    std::set<uint64_t> reach;
    if (planes.empty())
        return reach;
    std::size_t anchor = 0;
    for (uint64_t msc = firstMsc; msc < endMsc; ++msc) {
        // Blanks rise and planes are ordered, so the anchor only moves forward. It stays at the
        // first completion for blanks before it.
        while (anchor + 1 < planes.size() && planes[anchor + 1].msc <= msc)
            ++anchor;
        // The blank's time is counted on from the anchor's UST (µs → ns) by whole periods.
        double const blankNs = double(planes[anchor].ustUs) * 1000.0 + (double(msc) - double(planes[anchor].msc)) * periodNs;
        for (Interval const& stop : stops) {
            // Both ends are inclusive. The break keeps a blank from being checked against further
            // stops.
            if (blankNs >= double(stop.beginNs) && blankNs <= double(stop.endNs) + reachPeriods * periodNs) {
                reach.insert(msc);
                break;
            }
        }
    }
    return reach;
}

BlankSplit splitBlanks(std::map<uint64_t, int> const& planesAt, uint64_t firstMsc, uint64_t endMsc, std::set<uint64_t> const& stopReach,
    std::set<uint64_t> const& serverStalls, std::set<uint64_t> const& pauseBlanks)
{
    BlankSplit split;
    for (uint64_t msc = firstMsc; msc < endMsc; ++msc) {
        auto const found = planesAt.find(msc);
        // A blank absent from the map got no plane.
        int const planes = found == planesAt.end() ? 0 : found->second;
        bool const inStop = stopReach.count(msc) != 0;
        bool const serverStall = serverStalls.count(msc) != 0;
        bool const pause = pauseBlanks.count(msc) != 0;
        ++split.blanks;
        if (planes == 1) {
            ++split.one;
        } else if (planes > 1) {
            ++split.more;
            split.moreInStops += inStop;
        } else {
            ++split.none;
            // The causes are checked in a fixed order, stop reach, then server stall, then pause,
            // so each planeless blank lands in exactly one.
            if (inStop) {
                ++split.noneInStops;
                split.noneInStopsOutsideWitnesses += !serverStall && !pause;
            } else if (serverStall) {
                ++split.noneAtServerStalls;
            } else if (pause) {
                ++split.noneAtPauses;
            } else {
                ++split.noneElsewhere;
            }
        }
    }
    return split;
}

}
