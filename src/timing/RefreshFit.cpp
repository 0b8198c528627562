// RefreshFit: see RefreshFit.h.
#include "timing/RefreshFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace timing {

// A time stamp of 0 is dropped wherever it appears, before any order test.
RefreshFit::RefreshFit(std::span<BlankStamp const> blanks)
{
    // The blanks that move forward, as offsets from the first, so the sums stay exact in doubles.
    std::vector<BlankStamp> kept;
    kept.reserve(blanks.size());
    for (BlankStamp const& blank : blanks) {
        if (blank.ustUs == 0)
            continue;
        // Each blank is compared with the last kept one, not the last seen: counts 100, 101, 101,
        // 102 keep 100, 101 and 102, and a blank whose time does not grow is dropped even if its
        // count does.
        if (!kept.empty() && (blank.msc <= kept.back().msc || blank.ustUs <= kept.back().ustUs))
            continue;
        kept.push_back(blank);
    }
    m_blanks = kept.size();
    // With fewer than 10 kept blanks the rate stays 0; from here on there are at least 9 intervals
    // and n - 2 is at least 8.
    if (m_blanks < kMinBlanks) {
        m_verdict = FitVerdict::TooFewBlanks;
        return;
    }

    std::vector<double> intervals;
    intervals.reserve(kept.size() - 1);
    for (size_t i = 1; i < kept.size(); ++i)
        intervals.push_back(double(kept[i].ustUs - kept[i - 1].ustUs) / double(kept[i].msc - kept[i - 1].msc));
    std::vector<double> sorted = intervals;
    // Works on a copy; for an even count it takes the upper of the two middle values (index 2 of
    // 4).
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    m_medianIntervalUs = sorted[sorted.size() / 2];
    // At 60 Hz the median of about 16667 us gives a tolerance of 4166.75 us; at 240 Hz, 4167 us
    // gives 1041.75, so the 1500 us floor applies.
    double const tolerance = std::max(kOffPaceShare * m_medianIntervalUs, kOffPaceUs);
    auto const offPace = std::count_if(
        intervals.begin(), intervals.end(), [&](double interval) { return std::abs(interval - m_medianIntervalUs) > tolerance; });
    m_offPaceShare = double(offPace) / double(intervals.size());
    // A share of exactly 0.25 still gets a fit.
    if (m_offPaceShare > kIrregularShare) {
        m_verdict = FitVerdict::Irregular;
        return;
    }

    // Least squares of time on count, in two passes over the centred values.
    double const n = double(kept.size());
    double sumX = 0, sumY = 0;
    for (BlankStamp const& blank : kept) {
        sumX += double(blank.msc - kept.front().msc);
        sumY += double(blank.ustUs - kept.front().ustUs);
    }
    double const meanX = sumX / n, meanY = sumY / n;
    double sxx = 0, sxy = 0;
    for (BlankStamp const& blank : kept) {
        double const dx = double(blank.msc - kept.front().msc) - meanX;
        double const dy = double(blank.ustUs - kept.front().ustUs) - meanY;
        sxx += dx * dx;
        sxy += dx * dy;
    }
    // The slope in microseconds per blank; sxx is above 0 because kept counts strictly increase.
    double const periodUs = sxy / sxx;
    double squaredResiduals = 0;
    for (BlankStamp const& blank : kept) {
        double const dx = double(blank.msc - kept.front().msc) - meanX;
        double const dy = double(blank.ustUs - kept.front().ustUs) - meanY;
        double const residual = dy - periodUs * dx;
        squaredResiduals += residual * residual;
    }
    // Standard error of the slope: residual variance over n - 2 degrees of freedom, divided by
    // sxx.
    double const periodErrorUs = std::sqrt(squaredResiduals / (n - 2) / sxx);
    m_verdict = FitVerdict::Rate;
    m_hz = 1e6 / periodUs;
    // Hz = 1e6 / period, so the relative error carries over: period 16683.3 us with error 0.2 us
    // gives 59.94 Hz with an error of about 0.0007 Hz.
    m_stdErrorHz = m_hz * periodErrorUs / periodUs;
}

std::string RefreshFit::Text() const
{
    char text[160];
    // The switch covers all three verdicts; snprintf cuts any text longer than 159 bytes.
    switch (m_verdict) {
    case FitVerdict::Rate:
        std::snprintf(text, sizeof text, "%.4f Hz \xC2\xB1 %.4f (%zu blanks)", m_hz, m_stdErrorHz, m_blanks);
        break;
    case FitVerdict::TooFewBlanks:
        std::snprintf(text, sizeof text, "No rate yet: %zu blanks, at least %zu needed", m_blanks, kMinBlanks);
        break;
    case FitVerdict::Irregular:
        std::snprintf(
            text, sizeof text, "No steady rate: %.0f %% of the blank intervals are off pace (%zu blanks)", m_offPaceShare * 100, m_blanks);
        break;
    }
    return text;
}

double RefreshFit::ModeRate(uint64_t dotClockHz, uint32_t htotal, uint32_t vtotal)
{
    if (dotClockHz == 0 || htotal == 0 || vtotal == 0)
        return 0;
    // For example 148.5 MHz over 2200 x 1125 gives 60 Hz.
    return double(dotClockHz) / (double(htotal) * double(vtotal));
}

double RefreshFit::PartsPerMillion(double measuredHz, double reportedHz)
{
    // Written as a negated test so that NaN also gives 0.
    if (!(reportedHz > 0))
        return 0;
    // 59.94 Hz measured against 60 Hz reported gives -1000 ppm.
    return (measuredHz - reportedHz) / reportedHz * 1e6;
}

std::string RefreshFit::PpmText(double ppm)
{
    // Rounded first, so a difference below half a part shows as +0, never as -0.
    double const whole = std::round(ppm);
    char text[48];
    std::snprintf(text, sizeof text, "%+.0f ppm", whole == 0 ? 0.0 : whole);
    return text;
}

}
