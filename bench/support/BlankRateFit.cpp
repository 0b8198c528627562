// BlankRateFit: see BlankRateFit.h.
#include "support/BlankRateFit.h"

#include <vector>

namespace benchsupport {

std::optional<double> BlankRateFit::periodUs() const
{
    int64_t const start = nowNs();
    std::vector<timing::BlankStamp> blanks;
    // Failed waits still use up the budget, so a device whose waits keep failing ends in nothing.
    while (nowNs() - start < budgetNs) {
        std::optional<timing::BlankStamp> const blank = wait();
        if (!blank)
            continue;
        blanks.push_back(*blank);
        // UST is in microseconds; no fit is tried until the blanks span spanNs, and after that
        // each new blank refits them all.
        if (int64_t(blank->ustUs - blanks.front().ustUs) * 1000 < spanNs)
            continue;
        timing::RefreshFit const fit(blanks);
        // A steady 60 Hz fit gives 1e6 / 60, about 16667 us.
        if (fit.Verdict() == timing::FitVerdict::Rate)
            return 1e6 / fit.Hz();
    }
    return std::nullopt;
}

}
