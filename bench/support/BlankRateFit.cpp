// BlankRateFit: see BlankRateFit.h.
#include "support/BlankRateFit.h"

namespace benchsupport {

std::optional<double> BlankRateFit::periodUs() const
{
    int64_t const start = nowNs();
    std::optional<FittedBlank> first;
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0, points = 0;
    while (nowNs() - start < budgetNs) {
        std::optional<FittedBlank> const blank = wait();
        if (!blank)
            continue;
        if (!first) {
            first = blank;
            continue;
        }
        if (blank->msc <= first->msc)
            continue;
        double const x = double(blank->msc - first->msc), y = double(int64_t(blank->ustUs - first->ustUs));
        sumX += x, sumY += y, sumXX += x * x, sumXY += x * y, points += 1;
        if (y * 1000 >= double(spanNs)) {
            double const spread = points * sumXX - sumX * sumX;
            if (points >= 2 && spread > 0)
                return (points * sumXY - sumX * sumY) / spread;
        }
    }
    return std::nullopt;
}

}
