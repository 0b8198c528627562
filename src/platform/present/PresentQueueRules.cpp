// PresentQueueRules: see PresentQueueRules.h.
#include "platform/present/PresentQueueRules.h"

#include <cmath>

namespace present {

namespace {

constexpr double kEarlyCompletion = 0.3; // of a period
constexpr double kLongestModelUs = 1e6;

}

uint64_t blankAfterTheOneBegun(uint64_t latestMsc, uint64_t latestUstUs, double periodUs, double nowUs)
{
    // Negated so that a NaN period also gives 0, since any comparison with NaN is false.
    if (!(periodUs > 0))
        return 0;
    double const sinceUs = nowUs - double(latestUstUs);
    if (sinceUs < -periodUs || sinceUs > kLongestModelUs)
        return 0;
    // Example: latestMsc 100 and a period of 16667 µs, 12000 µs later. That gives 0.72 + 0.3,
    // which floors to 1, so blank 101 has begun and 102 is returned. At 10000 µs it floors to 0
    // and 101 is returned.
    auto const begun = int64_t(latestMsc) + int64_t(std::floor(sinceUs / periodUs + kEarlyCompletion));
    return uint64_t(begun + 1);
}

int choosePixmap(std::span<bool const> idle, int start, int lastSubmitted)
{
    int const count = int(idle.size());
    for (int i = 0; i < count; ++i) {
        // Wraps past the end, so each pixmap is tried once from `start`. With an empty span the
        // loop never runs.
        int const candidate = (start + i) % count;
        if (idle[std::size_t(candidate)] && candidate != lastSubmitted)
            return candidate;
    }
    return -1;
}

}
