// StopVerdicts: what korale_pausebench decides about the stops it imposes on a running program. It
// owns the schedule of the stops (one per equal slot of the run, at a random moment inside it, with
// room after each for the program to recover before the next) and the split of the blanks looked
// at: planes per blank, and every blank without a plane put down to one cause, first a stop's reach
// (a blank that came during a stop or within `reach` periods after its end), then a server stall,
// then a machine pause, else nothing known. The stops' reach is judged from the measured spans and
// the server's own blank times, never from what the program reports.
//
// Pure functions over recorded figures; times are CLOCK_MONOTONIC nanoseconds.
#pragma once

#include "support/StallVerdicts.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace benchsupport {

// When each stop begins, as offsets from the start of the run. The run of `runNs` keeps `edgeNs`
// free at both ends and is cut into `count` equal slots; each stop begins at a random moment of its
// slot that leaves `recoverNs` of the slot after the stop's end. Nothing when the slots are too short
// for that. The same seed gives the same schedule.
std::optional<std::vector<int64_t>> planStops(int64_t runNs, int count, int64_t stopNs, int64_t edgeNs, int64_t recoverNs, uint64_t seed);

// A plane's completion as the server reported it: the blank it reached and that blank's time.
struct PlaneAt {
    uint64_t msc { 0 };
    uint64_t ustUs { 0 };
};

// The blanks of [firstMsc, endMsc) that came during one of `stops` or within `reachPeriods` periods
// after its end. A blank's time is counted on from the nearest completion at or before it (the
// first completion for blanks before it), so a server's whole-millisecond timer drifts no estimate
// by more than its own step. `planes` is ordered by blank.
std::set<uint64_t> stopReachBlanks(std::vector<Interval> const& stops, std::vector<PlaneAt> const& planes, uint64_t firstMsc,
    uint64_t endMsc, double periodNs, double reachPeriods);

struct BlankSplit {
    uint64_t blanks { 0 };
    uint64_t one { 0 };
    uint64_t none { 0 };
    uint64_t more { 0 };
    // Every blank without a plane is in exactly one of the next four.
    uint64_t noneInStops { 0 };
    uint64_t noneAtServerStalls { 0 };
    uint64_t noneAtPauses { 0 };
    uint64_t noneElsewhere { 0 };
    // Of noneInStops, those at which neither witness saw anything: what the stops alone cost.
    uint64_t noneInStopsOutsideWitnesses { 0 };
    // Blanks in a stop's reach with two or more planes (a backlog handed over at once).
    uint64_t moreInStops { 0 };
};

// Planes per blank of [firstMsc, endMsc) (`planesAt`: blank -> planes completed there), and the
// blanks without one split by cause.
BlankSplit splitBlanks(std::map<uint64_t, int> const& planesAt, uint64_t firstMsc, uint64_t endMsc, std::set<uint64_t> const& stopReach,
    std::set<uint64_t> const& serverStalls, std::set<uint64_t> const& pauseBlanks);

}
