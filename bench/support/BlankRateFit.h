// BlankRateFit: the rate of a display's vertical blanks for a benchmark, from the blanks a device's
// waits return at. The fit itself is the program's own (timing/RefreshFit): a least-squares line
// through (MSC, UST), so that a few late answers of a busy server do not decide it. This gathers the
// blanks: it waits until they span `span` of time and fit to a steady rate, and gives up once
// `budget` has passed without that (a device whose waits keep failing), instead of waiting for ever.
#pragma once

#include "timing/RefreshFit.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace benchsupport {

struct BlankRateFit {
    // One wait for the next blank: the blank it returned at, or nothing when it failed.
    std::function<std::optional<timing::BlankStamp>()> wait;
    // CLOCK_MONOTONIC now, in nanoseconds.
    std::function<int64_t()> nowNs;
    int64_t spanNs { 1'500'000'000 };
    int64_t budgetNs { 5'000'000'000 };

    // The blank period in microseconds, or nothing when the waits did not span enough blanks of a
    // steady rate in time.
    std::optional<double> periodUs() const;
};

}
