// BlankRateFit: the rate of a display's vertical blanks, as the slope of a least-squares line through
// (MSC, UST) of the blanks a device's waits returned at, so that a few late answers of a busy server
// do not decide it. It waits until the blanks span `span` of time, and gives up once `budget` has
// passed without that (a device whose waits keep failing), instead of waiting for ever.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace benchsupport {

struct FittedBlank {
    uint64_t msc { 0 };
    uint64_t ustUs { 0 };
};

struct BlankRateFit {
    // One wait for the next blank: the blank it returned at, or nothing when it failed.
    std::function<std::optional<FittedBlank>()> wait;
    // CLOCK_MONOTONIC now, in nanoseconds.
    std::function<int64_t()> nowNs;
    int64_t spanNs { 1'500'000'000 };
    int64_t budgetNs { 5'000'000'000 };

    // The blank period in microseconds, or nothing when the waits did not span enough blanks in time.
    std::optional<double> periodUs() const;
};

}
