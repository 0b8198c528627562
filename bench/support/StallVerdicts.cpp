// StallVerdicts: see StallVerdicts.h.
#include "support/StallVerdicts.h"

#include <algorithm>
#include <cmath>

namespace benchsupport {

// The subtraction is taken mod 2^32, so it gives how far back the serial lies whatever the wrap.
// For example, nextToAsk 0x100000002 (low bits 2) with serial 0xFFFFFFFF gives 3 back, which is
// 0xFFFFFFFF.
uint64_t witnessAskedBlank(uint64_t nextToAsk, uint32_t serial) { return nextToAsk - uint32_t(uint32_t(nextToAsk) - serial); }

std::set<uint64_t> serverStallBlanks(std::vector<WitnessAnswer> const& answers, uint64_t firstMsc, uint64_t endMsc, int64_t mscOffset)
{
    std::set<uint64_t> stalls;
    for (WitnessAnswer const& answer : answers) {
        // An answer at or before the asked blank counts as on time, so early answers are never
        // stalls.
        if (answer.answeredMsc <= answer.askedMsc)
            continue;
        // The offset is signed, so the sum is taken in int64_t before it goes back to a blank
        // count.
        uint64_t const blank = uint64_t(int64_t(answer.askedMsc) + mscOffset);
        if (blank >= firstMsc && blank < endMsc)
            stalls.insert(blank);
    }
    return stalls;
}

std::vector<Interval> serverStallIntervals(std::vector<WitnessAnswer> const& answers, double periodNs)
{
    std::vector<Interval> stalls;
    for (WitnessAnswer const& answer : answers) {
        if (answer.answeredMsc <= answer.askedMsc)
            continue;
        // The server counts round(time / period), so the asked blank was due up to half a period
        // before the count reached it.
        int64_t const endNs = int64_t(answer.ustUs) * 1000;
        // ustUs is in microseconds, hence ×1000. For example, asked 100, answered 102 and a 10 ms
        // period give 2.5 periods, so the span starts 25 ms before the answer.
        double const lateBlanks = double(answer.answeredMsc - answer.askedMsc) + 0.5;
        stalls.push_back({ endNs - int64_t(std::llround(lateBlanks * periodNs)), endNs });
    }
    return stalls;
}

std::set<uint64_t> pauseBlanks(std::vector<Interval> const& pauses, uint64_t firstMsc, uint64_t endMsc, int64_t firstNs, double periodNs)
{
    std::set<uint64_t> blanks;
    // The negated test also rejects a NaN period. An empty range yields no blanks.
    if (!(periodNs > 0) || endMsc <= firstMsc)
        return blanks;
    // Blank m at time t shares [t - 2 periods, t] with a pause [a, b] when a < t < b + 2 periods.
    for (Interval const& pause : pauses) {
        // Index of the first blank strictly after the pause begins, and of the last one before its
        // end plus two periods. For example, firstNs 0, a 10 ms period and a pause [15, 18] ms
        // give from = 2 and to = 3, which are the blanks at 20 and 30 ms.
        double const from = std::floor(double(pause.beginNs - firstNs) / periodNs) + 1;
        double const to = std::ceil(double(pause.endNs - firstNs) / periodNs + 2) - 1;
        // Clamped to the range, so pauses before or after it add nothing.
        double const first = std::max(from, 0.0);
        double const last = std::min(to, double(endMsc - firstMsc - 1));
        for (double index = first; index <= last; index += 1)
            blanks.insert(firstMsc + uint64_t(index));
    }
    return blanks;
}

bool overlapsAny(std::vector<Interval> const& intervals, int64_t beginNs, int64_t endNs)
{
    // The comparisons are strict, so spans that only touch at an end do not overlap.
    return std::any_of(
        intervals.begin(), intervals.end(), [&](Interval const& span) { return span.beginNs < endNs && span.endNs > beginNs; });
}

MissingPlanes missingPlanes(std::vector<int64_t> const& putsNs, double periodNs, std::vector<Interval> const& intervals)
{
    MissingPlanes missing;
    if (!(periodNs > 0))
        return missing;
    for (std::size_t i = 1; i < putsNs.size(); ++i) {
        // A gap is rounded to whole periods. For example, 2.6 periods gives 3, which lacks 2
        // planes.
        double const periods = std::round(double(putsNs[i] - putsNs[i - 1]) / periodNs);
        // Gaps of one period or less, including puts out of order, lack nothing.
        if (periods <= 1)
            continue;
        uint64_t const lacking = uint64_t(periods) - 1;
        missing.total += lacking;
        if (overlapsAny(intervals, putsNs[i - 1], putsNs[i]))
            missing.inIntervals += lacking;
    }
    return missing;
}

int64_t witnessOffset(std::vector<WitnessAnswer> const& answers, uint64_t msc, uint64_t ustUs, double periodUs)
{
    for (auto const& answer : answers) {
        // Only the first answer given on time with a nonzero UST is used.
        if (answer.answeredMsc == answer.askedMsc && answer.ustUs != 0) {
            double const apart = (double(ustUs) - double(answer.ustUs)) / periodUs;
            // For example, the window at msc 500 and an on-time answer at 300 that is 198 periods
            // earlier give 500 − 300 − 198 = 2.
            return int64_t(msc) - int64_t(answer.answeredMsc) - std::llround(apart);
        }
    }
    return 0;
}

}
