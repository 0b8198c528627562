// StallVerdicts: which vertical blanks and which gaps between puts the benchmarks leave out of their
// "outside" figures, decided only from what the witnesses recorded (ServerWitness, MachineWitness)
// and never from the program's own planes, so a miss the program causes itself always counts.
//
// Pure functions over recorded figures; every time is CLOCK_MONOTONIC in nanoseconds, the clock the
// X server's UST and the witnesses' notes share on Linux.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace benchsupport {

// A span of time in which something did not run: [beginNs, endNs].
struct Interval {
    int64_t beginNs { 0 };
    int64_t endNs { 0 };
};

// One answer of the server to a witness request for the blank `askedMsc`.
struct WitnessAnswer {
    uint64_t askedMsc { 0 };
    uint64_t answeredMsc { 0 };
    uint64_t ustUs { 0 };
};

// The blank a witness request asked for, from its serial (the low 32 bits of that blank) and the
// next blank the witness will ask for: the asked one lies less than 2^32 blanks before it, whatever
// order the server answered in.
uint64_t witnessAskedBlank(uint64_t nextToAsk, uint32_t serial);

// The blanks of [firstMsc, endMsc) that the server answered at a later MSC than asked: it was not
// serving when they came. `mscOffset` is added to the witness's counts to put them on the counter of
// the blanks looked at (0 for windows on the same screen of one server).
std::set<uint64_t> serverStallBlanks(std::vector<WitnessAnswer> const& answers, uint64_t firstMsc, uint64_t endMsc, int64_t mscOffset = 0);

// How far the witness's blank counter lies behind a watched window's, the mscOffset above: from an
// answer the server gave on time and one blank of the window (`msc` at `ustUs`), whose blanks are
// (UST difference / period) apart. 0 without such an answer.
int64_t witnessOffset(std::vector<WitnessAnswer> const& answers, uint64_t msc, uint64_t ustUs, double periodUs);

// The same stalls as spans of time, for figures kept in time rather than in blanks: from about when
// the asked blank was due to when the server answered.
std::vector<Interval> serverStallIntervals(std::vector<WitnessAnswer> const& answers, double periodNs);

// The blanks of [firstMsc, endMsc) with a pause inside the two periods before them (a pause there
// keeps the tick before the blank, or its plane, from reaching the server in time). Blank `m` comes
// at firstNs + (m - firstMsc) x periodNs.
std::set<uint64_t> pauseBlanks(std::vector<Interval> const& pauses, uint64_t firstMsc, uint64_t endMsc, int64_t firstNs, double periodNs);

// Whether [beginNs, endNs] shares time with any of `intervals`.
bool overlapsAny(std::vector<Interval> const& intervals, int64_t beginNs, int64_t endNs);

// The planes missing between consecutive puts at `putsNs` for a clock of `periodNs` (a gap of n
// periods lacks n - 1), and how many of them lie in gaps that overlap one of `intervals`.
struct MissingPlanes {
    uint64_t total { 0 };
    uint64_t inIntervals { 0 };
};
MissingPlanes missingPlanes(std::vector<int64_t> const& putsNs, double periodNs, std::vector<Interval> const& intervals);

}
